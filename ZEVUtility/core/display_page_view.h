#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/video/picture/rgb_picture.h"

namespace zev::utility {

// The Display page's controls by id (their objectName in the widgets).
enum DisplayControl : int {
  kPreviewArea = 1080,
  kMonitorLamp = 1052,
  kMonitorStatusText = 1054,
  kAdapterLamp = 1044,
  kAdapterStatusText = 1055,
  kEdidBox = 1022,
  kTimingList = 1053,
  kSelectRectangle = 1037,
  kColourLabel = 1081,
  kColourList = 1082,
  kHeightLabel = 1059,
  kHeightBox = 1042,
  kWidthLabel = 1058,
  kWidthBox = 1043,
  kXLabel = 1056,
  kXBox = 1040,
  kYLabel = 1057,
  kYBox = 1041,
  kSelectPicture = 1024,
  kPictureList = 1102,
  kBrowseImage = 1103,
  kScanMonitor = 1084,
  kStartOperation = 1035,
  kStopOperation = 1036,
};

// The page's one-shot redraw timers.
enum DisplayTimer : int {
  kFirstPreviewTimer = 4352,  // once, at creation
  kRedrawTimer = 4354,        // after every repaint, a tab change and a window restore
};

// What the Display page's rules need of its windows. Implemented by the widgets;
// every call comes on the user-interface thread.
class DisplayPageView {
 public:
  virtual ~DisplayPageView() = default;

  // A lamp (kMonitorLamp, kAdapterLamp) green or red, with its state text.
  virtual void SetLamp(int lamp, bool green, std::u16string_view text) = 0;
  virtual void SetEdidBox(std::u16string_view text) = 0;
  // Fills a drop-down list (kTimingList, kPictureList) and selects entry `selected`
  // (none when it is out of range).
  virtual void SetList(int list, const std::vector<std::u16string>& entries, int selected) = 0;
  // The selected entry's index of a drop-down list; -1 when none is.
  virtual int SelectedIndex(int list) = 0;
  virtual void SetPictureTooltip(std::u16string_view path) = 0;
  virtual std::u16string BoxText(int box) = 0;
  virtual void SetBoxText(int box, std::u16string_view text) = 0;
  virtual bool Ticked(int checkBox) = 0;
  virtual void SetTicked(int checkBox, bool ticked) = 0;
  virtual void SetEnabled(int control, bool enabled) = 0;
  // Shows `picture` in the preview area: scaled to the whole area, or unscaled from
  // its top-left corner.
  virtual void ShowPreview(const RgbPicture& picture, bool scaled) = 0;
  // Starts a one-shot timer; its expiry comes back as DisplayPageCore::OnTimer.
  virtual void StartTimer(int timer) = 0;
};

}  // namespace zev::utility
