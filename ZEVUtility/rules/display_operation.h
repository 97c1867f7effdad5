#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ZEVUtility/rules/edid_timing_list.h"
#include "ZEVUtility/rules/page_mode.h"
#include "device/video/display/dmt_mode.h"

namespace zev::utility {

// What "Start Operation" does by the two check boxes.
enum class DisplayOperation {
  Rectangle,   // "Select Rectangle" ticked alone
  Picture,     // "Select Picture" ticked alone
  BothChosen,  // refused with kBothOperationsChosen
  NoneChosen,  // refused with kNoOperationChosen
};
DisplayOperation ChooseOperation(bool selectRectangle, bool selectPicture);
// The message box of a refused choice; empty for Rectangle and Picture.
std::u16string_view OperationChoiceMessage(DisplayOperation operation);

// How setting the selected timing goes before a drawing ("Apply the selected mode").
enum class ModeStep {
  Fail,          // no mode: the drawing fails with kGraphicsEngineFailed
  AlreadySet,    // the page's current mode: nothing is sent to the adapter
  SetTableRow,   // GfxSetModeForMonitor(row, bUseEdidMode false)
  SetEdidMode,   // GfxSetModeForMonitor(row 0, bUseEdidMode true): the monitor's own timing
};
struct ModeApplication {
  ModeStep step = ModeStep::Fail;
  uint32_t row = 0;           // the utility's mode-table row to pass
  bool bUseEdidMode = false;  // program gEdidMode instead of the row
  PageMode modeOnSuccess;     // the page's current mode once GfxSetModeForMonitor succeeded
};
// The decision for the selected entry's mode (none when the entry stands for no mode):
// the page's current mode is not set again; otherwise the first row of the utility's
// mode table with that width, height and refresh; otherwise the EDID mode when the
// selection is it and it is a timing at all (a pixel clock, an active area, a refresh);
// otherwise a failure.
ModeApplication DecideModeApplication(const std::optional<TimingMode>& selected, const PageMode& current,
                                      const DmtMode& gEdidMode);

// The outcome of drawing a picture-list entry: GfxDrawPicFile's result, with "any
// other failure" (0) turned into a failed transfer that the page retries.
enum class PictureResult : uint32_t {
  Drawn = 1,
  SizeMismatch = 2,    // the picture's size is not the mode's
  CannotOpen = 3,      // kFileNotFound
  NotUsable = 4,       // kCorruptFile
  TransferFailed = 5,  // kIoError after a re-initialisation and a second try
};
PictureResult PictureResultOf(uint32_t gfxDrawPicFileResult);
// Re-initialisations and new tries after a failed transfer, at most.
inline constexpr int kPictureTransferAttempts = 2;
// The message box of a result (the mismatch names the page's current mode); empty for
// Drawn.
std::u16string PictureResultMessage(PictureResult result, const PageMode& current);

}  // namespace zev::utility
