/*
 * Decides how "Start Operation" proceeds. ChooseOperation and OperationChoiceMessage settle which
 * drawing runs. DecideModeApplication picks how the selected timing is set: not at all, a utility
 * mode-table row, or the monitor's EDID timing. PictureResultOf maps the picture-draw result code
 * to a PictureResult, and PictureResultMessage turns it into the message box text.
 */
#include "ZEVUtility/rules/display_operation.h"

#include "ZEVUtility/rules/display_texts.h"
#include "device/video/display/mode_table.h"
#include "device/video/picture/picture.h"

namespace zev::utility {
namespace {

PageMode AsPageMode(uint32_t width, uint32_t height, uint32_t refresh) {
  return {static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(refresh)};
}

// Both sides are widened to 64-bit signed values, so the page's signed fields and the mode's
// unsigned ones compare by value.
bool Same(const TimingMode& mode, const PageMode& page) {
  return int64_t{mode.width} == page.width && int64_t{mode.height} == page.height &&
         int64_t{mode.refresh} == page.refresh;
}

// The monitor's own timing is only sent when it is one: a first descriptor without a
// pixel clock (a display descriptor in its place) or without an active area decodes to
// zeros that the display controller cannot run.
bool ProgrammableEdidMode(const DmtMode& m) {
  return m.dwPixClk != 0 && m.dwWidth != 0 && m.dwHeight != 0 && m.dwRefresh != 0;
}

}  // namespace

DisplayOperation ChooseOperation(bool selectRectangle, bool selectPicture) {
  if (selectRectangle && selectPicture) return DisplayOperation::BothChosen;
  if (selectRectangle) return DisplayOperation::Rectangle;
  if (selectPicture) return DisplayOperation::Picture;
  return DisplayOperation::NoneChosen;
}

std::u16string_view OperationChoiceMessage(DisplayOperation operation) {
  switch (operation) {
    case DisplayOperation::BothChosen: return kBothOperationsChosen;
    case DisplayOperation::NoneChosen: return kNoOperationChosen;
    default: return {};
  }
}

ModeApplication DecideModeApplication(const std::optional<TimingMode>& selected, const PageMode& current,
                                      const DmtMode& gEdidMode) {
  ModeApplication decision;
  // With no selection the default decision stays: step Fail, row 0.
  if (!selected) return decision;
  const TimingMode& mode = *selected;
  // An unchanged mode is never sent again; modeOnSuccess keeps the page's mode as it was.
  if (Same(mode, current)) {
    decision.step = ModeStep::AlreadySet;
    decision.modeOnSuccess = current;
    return decision;
  }
  // A row below kUtilityModeCount means the table holds the mode; any larger value is taken as not
  // found.
  const uint32_t row = DmtFindMode(mode.width, mode.height, mode.refresh, Variant::Utility);
  if (row < kUtilityModeCount) {
    decision.step = ModeStep::SetTableRow;
    decision.row = row;
    decision.modeOnSuccess = AsPageMode(mode.width, mode.height, mode.refresh);
  } else if (mode == TimingMode{gEdidMode.dwWidth, gEdidMode.dwHeight, gEdidMode.dwRefresh} &&
             ProgrammableEdidMode(gEdidMode)) {
    // Reached only when the table lacks the mode, the selection equals the EDID timing and that
    // timing has a pixel clock, area and refresh; the row stays 0.
    decision.step = ModeStep::SetEdidMode;
    decision.bUseEdidMode = true;
    decision.modeOnSuccess = AsPageMode(gEdidMode.dwWidth, gEdidMode.dwHeight, gEdidMode.dwRefresh);
  }
  // A mode found neither in the table nor as a usable EDID timing leaves step Fail.
  return decision;
}

PictureResult PictureResultOf(uint32_t gfxDrawPicFileResult) {
  switch (gfxDrawPicFileResult) {
    case kPicDrawn: return PictureResult::Drawn;
    case kPicSizeMismatch: return PictureResult::SizeMismatch;
    case kPicCannotOpen: return PictureResult::CannotOpen;
    case kPicNotBmp24: return PictureResult::NotUsable;
    // Zero and any other unknown code become TransferFailed, which the page retries.
    default: return PictureResult::TransferFailed;
  }
}

std::u16string PictureResultMessage(PictureResult result, const PageMode& current) {
  switch (result) {
    case PictureResult::SizeMismatch: return ResolutionMismatchText(current.width, current.height);
    case PictureResult::CannotOpen: return std::u16string(kFileNotFound);
    case PictureResult::NotUsable: return std::u16string(kCorruptFile);
    case PictureResult::TransferFailed: return std::u16string(kIoError);
    // Drawn has no message.
    default: return {};
  }
}

}  // namespace zev::utility
