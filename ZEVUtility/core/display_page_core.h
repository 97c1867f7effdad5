#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ZEVUtility/core/display_page_view.h"
#include "ZEVUtility/core/utility_shell.h"
#include "ZEVUtility/rules/edid_report.h"
#include "ZEVUtility/rules/page_mode.h"
#include "ZEVUtility/rules/rectangle_check.h"
#include "device/video/picture/rgb_picture.h"

namespace zev::utility {

// The mode the Display page set last. The page reads and sets it on the
// user-interface thread; the page's worker marks it lost (command 0xC8) from its own.
class CurrentModeCell {
 public:
  PageMode Get() const {
    std::lock_guard lock(lock_);
    return mode_;
  }
  void Set(const PageMode& mode) {
    std::lock_guard lock(lock_);
    mode_ = mode;
  }

 private:
  mutable std::mutex lock_;
  PageMode mode_ = kNoPageMode;
};

// What the preview shows at the next redraw.
enum class PreviewState : int { NoMonitor = 0, Monitor = 1, RectangleColour = 2, DrawnPicture = 3 };

// The Display page without windows: its state and every handler, run on the
// user-interface thread, over the device through the shell and over its controls
// through DisplayPageView. The widgets forward their events here; the page's worker
// (DisplayWorker) brings device events and redraw requests.
class DisplayPageCore {
 public:
  DisplayPageCore(UtilityShell& shell, DisplayPageView& view);
  DisplayPageCore(const DisplayPageCore&) = delete;
  DisplayPageCore& operator=(const DisplayPageCore&) = delete;

  // The page's creation, after its controls exist. False when the page stays inert
  // (two adapters were counted): then only Start and Stop were disabled.
  bool Create();

  // Handlers of the controls.
  void OnStart();
  void OnStop();
  void OnScanMonitor();
  void OnBrowseImage();
  void OnSelectPicture(bool ticked);
  void OnSelectRectangle(bool ticked);
  void OnTimingChanged();
  void OnPictureChanged();
  void OnTimer(int timer);
  // The page was painted (or its tab shown): the preview is drawn again shortly.
  void OnRepaint();

  // Device events, as the worker hands them over: the adapter lamp first, then the
  // monitor and the rest of the page.
  void OnDeviceConnected();
  void OnDeviceDisconnected();

  bool ready() const { return ready_.load(); }
  CurrentModeCell& currentMode() { return currentMode_; }
  PreviewState previewState() const { return previewState_; }
  const EdidReport& report() const { return report_; }
  const std::vector<std::u16string>& timingEntries() const { return timingEntries_; }
  const std::vector<std::u16string>& pictureEntries() const { return pictureEntries_; }
  const std::u16string& currentPicture() const { return currentPicture_; }
  const std::u16string& pictureFolder() const { return pictureFolder_; }
  const RgbPicture& previewBuffer() const { return previewBuffer_; }

 private:
  struct SelectedMode;

  void ShowAdapterStatus(bool connected);
  // Monitor found or not, as creation, Start, Scan Monitor and the device events
  // show it.
  bool ReadEdid(EdidBlock* block);
  void ShowReport(const EdidBlock& block);
  void ShowMonitorFound(bool withReport);
  void ShowNoMonitor(std::u16string_view edidBoxText, bool log);
  void SetTimingList(std::vector<std::u16string> entries, std::u16string_view select);
  void SetSizeBoxesFromPreferred();
  void SetSizeBoxes(int32_t width, int32_t height);
  void EnablePageControls(bool enable);
  void EnablePictureGroup(bool enable);
  void EnableRectangleGroup(bool enable);

  // "Start Operation"'s parts.
  std::optional<TimingMode> SelectedTimingMode();
  bool ApplySelectedMode();
  void DrawRectangle(const TimingMode& mode);
  void DrawPicture();
  uint32_t DrawPictureEntry(const std::u16string& entry);
  void GraphicsEngineFailed();

  // The preview.
  void ShowPlaceholder();
  void ShowPreviewBuffer();
  void ShowPictureFile(const std::string& path);
  void ShowPreviewForState();

  void Log(std::u16string_view text);
  void Message(std::u16string_view text);

  UtilityShell& shell_;
  DisplayPageView& view_;
  std::atomic<bool> ready_{false};
  CurrentModeCell currentMode_;
  PreviewState previewState_ = PreviewState::NoMonitor;
  bool monitorPlaceholder_ = false;  // the placeholder is the monitor picture
  bool scanReporting_ = true;
  std::u16string pictureFolder_;
  std::u16string currentPicture_;
  EdidReport report_;
  std::vector<std::u16string> timingEntries_;
  std::vector<std::u16string> pictureEntries_;
  // 320 x 240, allocated once: a rectangle's preview only fills it.
  RgbPicture previewBuffer_;
  RgbPicture monitorPreview_;
  RgbPicture noMonitorPreview_;
};

}  // namespace zev::utility
