#pragma once

#include <string>
#include <string_view>

#include "ZEVUtility/rules/page_mode.h"
#include "ZEVUtility/rules/rectangle_check.h"

namespace zev::utility {

// Texts of the Display page that are messages, states and log lines (captions of its
// controls stay with the widgets). Log lines end in CR LF; message-box texts mostly
// do not, and those that do keep it, as users have always seen them.

// Lamps and the EDID box.
inline constexpr std::u16string_view kMonitorConnectionOk = u"Monitor Connection: OK";
inline constexpr std::u16string_view kMonitorConnectionNg = u"Monitor Connection: NG";
inline constexpr std::u16string_view kDeviceStatusOk = u"ZEV Device Status: OK";
inline constexpr std::u16string_view kDeviceStatusNg = u"ZEV Device Status: NG";
inline constexpr std::u16string_view kMonitorNotFoundBox = u" Monitor Not Found.. ";
inline constexpr std::u16string_view kNoMonitorConnectedBox = u" No Monitor Connected...";

// Log lines.
inline constexpr std::u16string_view kMonitorNotFoundLog = u"Monitor not Found..\r\n";
inline constexpr std::u16string_view kScanningMonitorLog = u"Scanning Monitor on request...\r\n";
inline constexpr std::u16string_view kModeNotSupportedLog = u"Mode not supported.\r\n";
inline constexpr std::u16string_view kGraphicsEngineFailedLog = u"Failed to Initialize Graphics Engine.\r\n";
inline constexpr std::u16string_view kRectangleFailedLog = u"Failed to Draw rectangle on monitor.\r\n";

// Message boxes.
inline constexpr std::u16string_view kModeNotSupported = u"Mode not supported.";
inline constexpr std::u16string_view kGraphicsEngineFailed = u"Failed to Initialize Graphics Engine.";
inline constexpr std::u16string_view kRectangleFailed = u"Failed to Draw rectangle on monitor";
inline constexpr std::u16string_view kBothOperationsChosen =
    u"Only one operation can be seleted Either Picture Draw or Rectangle Draw.";
inline constexpr std::u16string_view kNoOperationChosen = u"Please select operation to perform.";
inline constexpr std::u16string_view kSelectValidFilePath = u"Please select valid file path";

// Picture results (message box; the resolution mismatch is logged too).
inline constexpr std::u16string_view kFileNotFound = u"File not found.\r\n";
inline constexpr std::u16string_view kCorruptFile = u"Corrupt file, please select valid file \r\n";
inline constexpr std::u16string_view kIoError =
    u"I/O Error, Please try again after disconnecting and connecting device \r\n";
std::u16string ResolutionMismatchText(int32_t width, int32_t height);

// The Width, Height, X and Y boxes show a number between blanks (" 0 ", " 1920 ").
std::u16string SizeBoxText(int32_t value);

// "Rectangle (X = .., Y = .., Width = .. and Height = ..) Drawn Successfully \r\n" and,
// in the same log line, "at Display settings :: W  x H  @ RHz \r\n" with the mode the
// page has set.
std::u16string RectangleDrawnLog(const Rectangle& rectangle, const PageMode& mode);
// "Image <entry> successfully drawn\r\n" and "at Display settings :: ..." likewise.
std::u16string PictureDrawnLog(std::u16string_view entry, const PageMode& mode);

// "Browse Image": the file filter's name and pattern, and the default extension.
inline constexpr std::u16string_view kBrowseFilterName = u"Bmp Files";
inline constexpr std::u16string_view kBrowseFilterPattern = u"*.bmp";
inline constexpr std::u16string_view kBrowseDefaultExtension = u".bmp";
// The folder, under the current directory, that "Browse Image" opens first.
inline constexpr std::u16string_view kSampleImagesFolder = u"SampleImages";

}  // namespace zev::utility
