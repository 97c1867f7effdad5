/*
 * Holds the Display page's logic behind a DisplayPageView. It follows the monitor through EDID
 * reads, fills the timing and picture lists, and draws a coloured rectangle or a picture file on
 * the adapter's output in the selected timing. Start, Stop and Scan each check busyModule, claim
 * it as kBusyDisplay and release it before returning. currentMode_ records the mode last set so
 * ApplySelectedMode can skip a needless set, and it is reset after the chip is re-initialised.
 * previewState_ records what the preview shows, so a repaint through kRedrawTimer draws the same
 * again.
 */
#include "ZEVUtility/core/display_page_core.h"

#include <sys/stat.h>

#include <algorithm>

#include "ZEVUtility/core/preview_picture.h"
#include "ZEVUtility/core/start_folder.h"
#include "ZEVUtility/rules/display_operation.h"
#include "ZEVUtility/rules/display_texts.h"
#include "ZEVUtility/rules/picture_list.h"
#include "ZEVUtility/rules/rectangle_colours.h"
#include "ZEVUtility/rules/test_card.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/chip/hw_init.h"
#include "device/video/display/graphics_engine.h"
#include "device/video/display/mode_set.h"
#include "device/video/edid/edid.h"
#include "device/video/picture/picture.h"

namespace zev::utility {
namespace {

// The page's controls, enabled and disabled together.
constexpr int kPictureGroup[] = {kPictureList, kBrowseImage};
// Only one of the picture and rectangle groups is enabled at a time, following which check box is
// ticked.
constexpr int kRectangleGroup[] = {kXBox,       kYBox,       kHeightBox, kWidthBox,   kXLabel,
                                   kYLabel,     kWidthLabel, kHeightLabel, kColourLabel, kColourList};
constexpr int kPageButtons[] = {kSelectPicture, kSelectRectangle, kStartOperation, kStopOperation};

// Writes the colour into each packed RGB triple: red from bits 16–23, green from 8–15, blue from
// 0–7. For example, 0xFF8000 gives 255, 128, 0.
void Fill(RgbPicture& picture, uint32_t rgb) {
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    picture.rgb[i] = static_cast<uint8_t>(rgb >> 16);
    picture.rgb[i + 1] = static_cast<uint8_t>(rgb >> 8);
    picture.rgb[i + 2] = static_cast<uint8_t>(rgb);
  }
}

// Builds "name (pattern)|pattern||": a description and a pattern separated by '|' and ended by
// "||".
std::u16string BrowseFilter() {
  std::u16string filter(kBrowseFilterName);
  filter += u" (";
  filter += kBrowseFilterPattern;
  filter += u")|";
  filter += kBrowseFilterPattern;
  filter += u"||";
  return filter;
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link counts as present even when its target is
  // missing.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

DisplayPageCore::DisplayPageCore(UtilityShell& shell, DisplayPageView& view) : shell_(shell), view_(view) {}

bool DisplayPageCore::Create() {
  // With more than one adapter only Start and Stop are disabled, and the method returns false. The
  // buffers, lists and ready_ stay unset, so OnRepaint does nothing.
  if (shell_.shared().MultipleDevices.load() != 0) {
    view_.SetEnabled(kStartOperation, false);
    view_.SetEnabled(kStopOperation, false);
    return false;
  }
  previewBuffer_ = RgbPicture(kPreviewWidth, kPreviewHeight);
  monitorPreview_ = MonitorPreview();
  noMonitorPreview_ = NoMonitorPreview();

  const bool adapterOk = shell_.shared().DeviceState.load() != kNoUsableDevice;
  view_.SetLamp(kAdapterLamp, adapterOk, adapterOk ? kDeviceStatusOk : kDeviceStatusNg);

  pictureEntries_ = InitialPictureList();
  view_.SetList(kPictureList, pictureEntries_, 0);
  view_.SetTicked(kSelectPicture, true);

  EdidBlock block{};
  // A monitor counts as found only when the probe returns exactly 1 and the EDID read succeeds;
  // otherwise the no-monitor state is shown without a log line.
  if (EdidProbeMonitor(shell_.device().ctx()) == 1 && ReadEdid(&block)) {
    view_.SetLamp(kMonitorLamp, true, kMonitorConnectionOk);
    monitorPlaceholder_ = true;
    ShowReport(block);
    SetSizeBoxesFromPreferred();
    EnablePageControls(true);
    previewState_ = PreviewState::Monitor;
  } else {
    ShowNoMonitor(kMonitorNotFoundBox, false);
  }
  // The first preview is drawn when this timer fires (OnTimer), not here.
  view_.StartTimer(kFirstPreviewTimer);

  view_.SetBoxText(kXBox, SizeBoxText(0));
  view_.SetBoxText(kYBox, SizeBoxText(0));
  // Picture was ticked above, so the rectangle group stays off, with X and Y at 0.
  EnableRectangleGroup(false);
  const std::string folder = ReadCurrentFolder();
  pictureFolder_ = FromUtf8(PathIn(folder, ToUtf8(kSampleImagesFolder)));
  scanReporting_ = true;
  // Set last; OnRepaint tests it before drawing.
  ready_ = true;
  return true;
}

// --- Monitor found or not ---------------------------------------------------

bool DisplayPageCore::ReadEdid(EdidBlock* block) { return EdidRead(shell_.device().ctx(), block) == 0; }

void DisplayPageCore::ShowReport(const EdidBlock& block) {
  report_ = EdidReportShow(block);
  // The report's EDID mode, when present, replaces ctx.gEdidMode, which SetSizeBoxesFromPreferred
  // and ApplySelectedMode read.
  if (report_.edidMode) shell_.device().ctx().gEdidMode = *report_.edidMode;
  view_.SetEdidBox(report_.edidBox);
  SetTimingList(report_.timings.entries,
                report_.timings.preferredEntry.empty() ? kNoTimingEntry : std::u16string_view(report_.timings.preferredEntry));
  Log(report_.logText);
  // The report's default picture is selected only when it is already in the list.
  if (!report_.defaultPicture.empty()) {
    const auto found = std::find(pictureEntries_.begin(), pictureEntries_.end(), report_.defaultPicture);
    if (found != pictureEntries_.end()) {
      view_.SetList(kPictureList, pictureEntries_, static_cast<int>(found - pictureEntries_.begin()));
    }
  }
}

void DisplayPageCore::ShowMonitorFound(bool withReport) {
  view_.SetLamp(kMonitorLamp, true, kMonitorConnectionOk);
  monitorPlaceholder_ = true;
  ShowPlaceholder();
  EnablePageControls(true);
  // Without a report, as in Stop's rescan, the size boxes, the picture tick and previewState_ are
  // left unchanged.
  if (!withReport) return;
  SetSizeBoxesFromPreferred();
  view_.SetEnabled(kSelectPicture, true);
  previewState_ = PreviewState::Monitor;
}

void DisplayPageCore::ShowNoMonitor(std::u16string_view edidBoxText, bool log) {
  view_.SetLamp(kMonitorLamp, false, kMonitorConnectionNg);
  monitorPlaceholder_ = false;
  ShowPlaceholder();
  EnablePageControls(false);
  SetSizeBoxes(0, 0);
  // Empty text leaves the EDID box and the timing list as they were.
  if (!edidBoxText.empty()) {
    view_.SetEdidBox(edidBoxText);
    SetTimingList({std::u16string(kNoTimingEntry)}, kNoTimingEntry);
  }
  view_.SetEnabled(kSelectPicture, false);
  previewState_ = PreviewState::NoMonitor;
  if (log) Log(kMonitorNotFoundLog);
}

void DisplayPageCore::SetTimingList(std::vector<std::u16string> entries, std::u16string_view select) {
  timingEntries_ = std::move(entries);
  const auto found = std::find(timingEntries_.begin(), timingEntries_.end(), select);
  // Nothing is selected (-1) when `select` is absent, for example after SetTimingList({}, {}).
  view_.SetList(kTimingList, timingEntries_,
                found == timingEntries_.end() ? -1 : static_cast<int>(found - timingEntries_.begin()));
}

void DisplayPageCore::SetSizeBoxesFromPreferred() {
  const DmtMode& preferred = shell_.device().ctx().gEdidMode;
  SetSizeBoxes(static_cast<int32_t>(preferred.dwWidth), static_cast<int32_t>(preferred.dwHeight));
}

void DisplayPageCore::SetSizeBoxes(int32_t width, int32_t height) {
  view_.SetBoxText(kWidthBox, SizeBoxText(width));
  view_.SetBoxText(kHeightBox, SizeBoxText(height));
}

void DisplayPageCore::EnablePageControls(bool enable) {
  for (int control : kPageButtons) view_.SetEnabled(control, enable);
  if (!enable) {
    EnablePictureGroup(false);
    EnableRectangleGroup(false);
  } else if (view_.Ticked(kSelectPicture)) {
    EnablePictureGroup(true);
    EnableRectangleGroup(false);
  } else {
    EnableRectangleGroup(true);
    EnablePictureGroup(false);
  }
}

void DisplayPageCore::EnablePictureGroup(bool enable) {
  for (int control : kPictureGroup) view_.SetEnabled(control, enable);
}

void DisplayPageCore::EnableRectangleGroup(bool enable) {
  for (int control : kRectangleGroup) view_.SetEnabled(control, enable);
}

// --- Check boxes, lists, browsing ------------------------------------------

void DisplayPageCore::OnSelectPicture(bool ticked) {
  if (!ticked) return;
  EnableRectangleGroup(false);
  EnablePictureGroup(true);
  view_.SetTicked(kSelectRectangle, false);
  view_.SetTicked(kSelectPicture, true);
}

void DisplayPageCore::OnSelectRectangle(bool ticked) {
  if (!ticked) return;
  EnableRectangleGroup(true);
  EnablePictureGroup(false);
  view_.SetTicked(kSelectPicture, false);
}

void DisplayPageCore::OnTimingChanged() {
  // A new timing resets X and Y to 0 and width and height to the timing's size, so the rectangle
  // starts out full screen. If no mode resolves, width and height keep their old text.
  view_.SetBoxText(kXBox, SizeBoxText(0));
  view_.SetBoxText(kYBox, SizeBoxText(0));
  if (const std::optional<TimingMode> mode = SelectedTimingMode()) {
    SetSizeBoxes(static_cast<int32_t>(mode->width), static_cast<int32_t>(mode->height));
  }
}

void DisplayPageCore::OnPictureChanged() { view_.SetPictureTooltip(currentPicture_); }

void DisplayPageCore::OnBrowseImage() {
  EnableRectangleGroup(false);
  EnablePictureGroup(true);
  view_.SetTicked(kSelectRectangle, false);
  view_.SetTicked(kSelectPicture, true);
  FileDialogOptions options;
  options.filter = BrowseFilter();
  options.defaultExtension = std::u16string(kBrowseDefaultExtension);
  options.folder = pictureFolder_;
  const FileChoice choice = shell_.prompts().OpenFile(options);
  // Cancel or an empty path stores a single space, which then marks that no valid file was chosen;
  // the folder falls back to the current folder.
  if (choice.answer == PromptAnswer::Ok && !choice.path.empty()) {
    currentPicture_ = choice.path;
    const size_t slash = choice.path.find_last_of(u'/');
    // The chosen file's folder is kept for the next browse. A path with no '/' leaves the folder
    // empty.
    pictureFolder_ = slash == std::u16string::npos ? std::u16string() : choice.path.substr(0, slash);
  } else {
    currentPicture_ = u" ";
    pictureFolder_ = FromUtf8(ReadCurrentFolder());
  }
  if (currentPicture_ == u" ") {
    Message(kSelectValidFilePath);
    return;
  }
  // AddPicturePath returns the entry's index, which becomes the list's selection.
  const size_t index = AddPicturePath(pictureEntries_, currentPicture_);
  view_.SetList(kPictureList, pictureEntries_, static_cast<int>(index));
}

// --- Start, Stop, Scan -------------------------------------------------------

std::optional<TimingMode> DisplayPageCore::SelectedTimingMode() {
  const int index = view_.SelectedIndex(kTimingList);
  // No selection, or an index beyond the entries, gives nullopt; OnStart reports that as an
  // unsupported mode.
  if (index < 0 || static_cast<size_t>(index) >= timingEntries_.size()) return std::nullopt;
  return TimingEntryMode(timingEntries_[static_cast<size_t>(index)], report_);
}

void DisplayPageCore::OnStart() {
  if (shell_.exitStarted()) return;
  BusyModule& busy = shell_.shared().busyModule;
  // When Check fails, nothing is claimed and the page is left untouched. From here on, every
  // return releases the claim.
  if (!busy.Check(shell_.prompts())) return;
  busy.Claim(kBusyDisplay);
  view_.SetEnabled(kStartOperation, false);

  if (EdidProbeMonitor(shell_.device().ctx()) != 1) {
    ShowNoMonitor(kMonitorNotFoundBox, true);
    busy.Release();
    return;  // Start stays disabled until a monitor is found again
  }
  const std::optional<TimingMode> mode = SelectedTimingMode();
  if (!mode) {
    Message(kModeNotSupported);
    view_.SetEnabled(kStartOperation, true);
    Log(kModeNotSupportedLog);
    busy.Release();
    return;
  }
  // The choice comes from both check boxes, so both ticked or neither ticked each get their own
  // message.
  switch (ChooseOperation(view_.Ticked(kSelectRectangle), view_.Ticked(kSelectPicture))) {
    case DisplayOperation::Rectangle:
      DrawRectangle(*mode);
      break;
    case DisplayOperation::Picture:
      DrawPicture();
      break;
    case DisplayOperation::BothChosen:
      Message(kBothOperationsChosen);
      break;
    case DisplayOperation::NoneChosen:
      Message(kNoOperationChosen);
      break;
  }
  // Start is re-enabled and the device released whatever the operation's outcome.
  view_.SetEnabled(kStartOperation, true);
  busy.Release();
}

bool DisplayPageCore::ApplySelectedMode() {
  LibContext& ctx = shell_.device().ctx();
  // Compares the selected timing with currentMode_ and the EDID mode. AlreadySet skips the
  // hardware call.
  const ModeApplication apply = DecideModeApplication(SelectedTimingMode(), currentMode_.Get(), ctx.gEdidMode);
  switch (apply.step) {
    case ModeStep::Fail:
      return false;
    case ModeStep::AlreadySet:
      return true;
    case ModeStep::SetTableRow:
    case ModeStep::SetEdidMode:
      if (!GfxSetModeForMonitor(ctx, apply.row, apply.bUseEdidMode)) return false;
      // currentMode_ changes only after a successful set, so a failed set leaves the old mode
      // recorded.
      currentMode_.Set(apply.modeOnSuccess);
      return true;
  }
  return false;
}

void DisplayPageCore::GraphicsEngineFailed() {
  Message(kGraphicsEngineFailed);
  Log(kGraphicsEngineFailedLog);
}

void DisplayPageCore::DrawRectangle(const TimingMode& mode) {
  if (!ApplySelectedMode()) {
    GraphicsEngineFailed();
    return;
  }
  const std::u16string x = view_.BoxText(kXBox), y = view_.BoxText(kYBox);
  const std::u16string width = view_.BoxText(kWidthBox), height = view_.BoxText(kHeightBox);
  // Parses the four boxes against the mode's size. On failure there is no rectangle, only a
  // message to show.
  const RectangleCheck check = CheckRectangle(RectangleBoxes{x, y, width, height}, mode.width, mode.height);
  if (!check.rectangle) {
    Message(check.message);
    return;
  }
  const int selected = view_.SelectedIndex(kColourList);
  // An index out of range, such as -1 for no selection, falls back to kInitialColourIndex.
  const RectangleColour& colour =
      kRectangleColours[selected >= 0 && static_cast<size_t>(selected) < kRectangleColours.size()
                            ? static_cast<size_t>(selected)
                            : kInitialColourIndex];
  const Rectangle& r = *check.rectangle;
  LibConnection& connection = shell_.device().ctx().connection;
  // The whole screen is cleared to black first, and that result is ignored; only the rectangle
  // draw's failure is reported.
  GfxDrawRectColor(connection, 0, 0, mode.width, mode.height, kBlackColourCode);
  if (!GfxDrawRectColor(connection, r.x, r.y, r.width, r.height, static_cast<int32_t>(colour.code))) {
    Message(kRectangleFailed);
    Log(kRectangleFailedLog);
    return;
  }
  // The preview shows a solid fill of the chosen colour, not the rectangle's position or size.
  Fill(previewBuffer_, colour.previewRgb);
  ShowPreviewBuffer();
  previewState_ = PreviewState::RectangleColour;
  Log(RectangleDrawnLog(r, currentMode_.Get()));
}

void DisplayPageCore::DrawPicture() {
  if (!ApplySelectedMode()) {
    GraphicsEngineFailed();
    return;
  }
  const PageMode mode = currentMode_.Get();
  // The screen is cleared to black even when no valid entry is selected afterwards.
  GfxDrawRectColor(shell_.device().ctx().connection, 0, 0, static_cast<uint32_t>(mode.width),
                   static_cast<uint32_t>(mode.height), kBlackColourCode);
  const int index = view_.SelectedIndex(kPictureList);
  if (index < 0 || static_cast<size_t>(index) >= pictureEntries_.size()) {
    Message(kFileNotFound);
    return;
  }
  const std::u16string entry = pictureEntries_[static_cast<size_t>(index)];
  const PictureResult result = PictureResultOf(DrawPictureEntry(entry));
  switch (result) {
    case PictureResult::Drawn:
      previewState_ = PreviewState::DrawnPicture;
      return;
    case PictureResult::SizeMismatch: {
      // The chip is brought up again, and the mode is recorded as 0×0 with the old refresh. The
      // picture state is kept, so a repaint reloads the file.
      GfxHwInit(ConnectedDevice(shell_.device().ctx()));
      const PageMode current = currentMode_.Get();
      const std::u16string text = PictureResultMessage(result, current);
      Message(text);
      Log(text);
      currentMode_.Set(PageMode{0, 0, current.refresh});
      previewState_ = PreviewState::DrawnPicture;
      return;
    }
    case PictureResult::CannotOpen:
    case PictureResult::NotUsable:
      Message(PictureResultMessage(result, currentMode_.Get()));
      return;
    case PictureResult::TransferFailed:
      break;
  }
  // A failed transfer: bring the chip up again, set the mode again and try again.
  for (int attempt = 0; attempt < kPictureTransferAttempts; ++attempt) {
    if (!GfxHwInit(ConnectedDevice(shell_.device().ctx()))) {
      Message(kIoError);
      return;
    }
    currentMode_.Set(kNoPageMode);
    if (!ApplySelectedMode()) {
      Message(kIoError);
      return;
    }
    if (PictureResultOf(DrawPictureEntry(entry)) != PictureResult::TransferFailed) {
      previewState_ = PreviewState::DrawnPicture;
      return;
    }
    Message(kIoError);
  }
}

uint32_t DisplayPageCore::DrawPictureEntry(const std::u16string& entry) {
  std::string path;
  // A default entry maps to a file in the current folder. If it is missing, a test card of the
  // entry's size is written as a 24-bit BMP. A write failure only goes to the diag output, and the
  // draw is attempted anyway.
  if (const DefaultPicture* picture = FindDefaultPicture(entry)) {
    const std::string folder = ReadCurrentFolder();
    const std::string name = ToUtf8(picture->name);
    path = PathIn(folder, name);
    if (!Exists(path)) {
      std::string error;
      if (shell_.defaultPictures().WriteIfAbsent(folder, name, EncodeBmp24(TestCard(picture->width, picture->height)),
                                                 &error) == DefaultPictureFiles::Outcome::Failed) {
        DiagPrintf(shell_.device().ctx().diag, "%s\n", error.c_str());
      }
    }
  } else {
    path = ToUtf8(entry);
  }
  view_.SetPictureTooltip(FromUtf8(path));
  const PageMode mode = currentMode_.Get();
  // Negative mode sizes are clamped to 0 before the conversion to unsigned.
  const uint32_t result = GfxDrawPicFile(shell_.device().ctx().connection, 0, path.c_str(),
                                         static_cast<uint32_t>(std::max(mode.width, 0)),
                                         static_cast<uint32_t>(std::max(mode.height, 0)));
  // Any other code is returned raw; callers map it through PictureResultOf.
  if (result != kPicDrawn) return result;
  Fill(previewBuffer_, 0xFFFFFF);
  ShowPreviewBuffer();
  ShowPictureFile(path);
  Log(PictureDrawnLog(entry, mode));
  // The resolved path is stored so that a repaint reloads the same file.
  currentPicture_ = FromUtf8(path);
  return result;
}

void DisplayPageCore::OnStop() {
  if (shell_.exitStarted()) return;
  BusyModule& busy = shell_.shared().busyModule;
  if (!busy.Check(shell_.prompts())) return;
  busy.Claim(kBusyDisplay);
  // With reporting off, the rescan neither logs, clears the timing list nor rereads the report,
  // and ShowMonitorFound leaves the size boxes alone.
  scanReporting_ = false;
  previewState_ = PreviewState::NoMonitor;
  GfxHwInit(ConnectedDevice(shell_.device().ctx()));
  // Released before OnScanMonitor, which checks and claims the device itself. The mode is
  // forgotten afterwards because the re-init dropped it.
  busy.Release();
  OnScanMonitor();
  currentMode_.Set(kNoPageMode);
  scanReporting_ = true;
}

void DisplayPageCore::OnScanMonitor() {
  if (shell_.exitStarted()) return;
  BusyModule& busy = shell_.shared().busyModule;
  if (!busy.Check(shell_.prompts())) return;
  busy.Claim(kBusyDisplay);
  view_.SetEnabled(kScanMonitor, false);
  if (scanReporting_) {
    Log(kScanningMonitorLog);
    SetTimingList({}, {});
  }
  EdidBlock block{};
  // Reads the EDID directly, without EdidProbeMonitor; a failed read is the no-monitor case.
  if (!ReadEdid(&block)) {
    ShowNoMonitor(kMonitorNotFoundBox, true);
  } else {
    if (scanReporting_) ShowReport(block);
    ShowMonitorFound(scanReporting_);
  }
  view_.SetEnabled(kScanMonitor, true);
  busy.Release();
}

// --- Device events -------------------------------------------------------------

void DisplayPageCore::ShowAdapterStatus(bool connected) {
  view_.SetLamp(kAdapterLamp, connected, connected ? kDeviceStatusOk : kDeviceStatusNg);
}

void DisplayPageCore::OnDeviceConnected() {
  ShowAdapterStatus(true);
  EdidBlock block{};
  if (ReadEdid(&block)) {
    SetTimingList({}, {});
    ShowReport(block);
    ShowMonitorFound(true);
    currentMode_.Set(kNoPageMode);
  } else {
    view_.SetLamp(kMonitorLamp, false, kMonitorConnectionNg);
    monitorPlaceholder_ = false;
    ShowPlaceholder();
    EnablePageControls(false);
    SetSizeBoxes(0, 0);
    previewState_ = PreviewState::NoMonitor;
  }
}

void DisplayPageCore::OnDeviceDisconnected() {
  ShowAdapterStatus(false);
  ShowNoMonitor(kNoMonitorConnectedBox, false);
}

// --- Preview -------------------------------------------------------------------

void DisplayPageCore::OnRepaint() {
  // Drawing is deferred to kRedrawTimer, and nothing is drawn before Create has finished.
  if (ready()) view_.StartTimer(kRedrawTimer);
}

void DisplayPageCore::OnTimer(int timer) {
  if (timer == kFirstPreviewTimer) {
    ShowPlaceholder();
  } else if (timer == kRedrawTimer) {
    ShowPreviewForState();
  }
}

void DisplayPageCore::ShowPlaceholder() { view_.ShowPreview(monitorPlaceholder_ ? monitorPreview_ : noMonitorPreview_, true); }

void DisplayPageCore::ShowPreviewBuffer() { view_.ShowPreview(previewBuffer_, false); }

void DisplayPageCore::ShowPictureFile(const std::string& path) {
  // The file is loaded scaled to the preview's largest size. If loading fails, the preview keeps
  // what it showed before.
  if (const std::optional<RgbPicture> picture =
          LoadPreviewPicture(path, PreviewMaxWidth(), PreviewMaxHeight(), shell_.device().ctx().diag)) {
    view_.ShowPreview(*picture, true);
  }
}

void DisplayPageCore::ShowPreviewForState() {
  switch (previewState_) {
    case PreviewState::NoMonitor:
      view_.ShowPreview(noMonitorPreview_, true);
      break;
    case PreviewState::Monitor:
      view_.ShowPreview(monitorPreview_, true);
      break;
    case PreviewState::RectangleColour:
      ShowPreviewBuffer();
      break;
    case PreviewState::DrawnPicture:
      // Reloads the file from disk on each repaint.
      ShowPictureFile(ToUtf8(currentPicture_));
      break;
  }
}

// Every page log line is tagged kLogDisplay.
void DisplayPageCore::Log(std::u16string_view text) { shell_.log().PostLogMessage(std::u16string(text), kLogDisplay); }

void DisplayPageCore::Message(std::u16string_view text) {
  shell_.prompts().Message(text, PromptIcon::Information, PromptButtons::Ok);
}

}  // namespace zev::utility
