// zevtool draw rect|picture: sets a mode and draws through the library's drawing logic.
#include "tools/zevtool/commands.h"
#include "tools/zevtool/input_file.h"
#include "tools/zevtool/status_names.h"
#include "zevutil/core/display_api.h"
#include "zevutil/core/draw_api.h"

namespace zev::tool {
namespace {

// Indexed directly by `run.colour`, so the order must stay 0 red, 1 green, 2 blue, 3 white, 4
// black, as the command line numbers them.
constexpr const char* kColourNames[] = {"red", "green", "blue", "white", "black"};

Json ModeJson(const ModeRequest& mode) {
  return Json::MakeObject({{"width", mode.width}, {"height", mode.height}, {"refresh", mode.refresh}});
}

std::string ModeText(const ModeRequest& mode) {
  return std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" + std::to_string(mode.refresh);
}

// Starts a fresh result rather than extending `result`. A failed draw's document therefore carries
// only "adapter" and "status" beside the error text.
CommandResult DrawFailure(const std::string& path, ZEV_STATUS status, std::string why) {
  CommandResult result = Failure(kExitFailed, std::move(why));
  result.data.Set("adapter", path);
  result.data.Set("status", StatusName(status));
  return result;
}

}  // namespace

CommandResult RunDraw(const Invocation& run, ToolEnvironment& env) {
  const bool picture = run.command == Command::kDrawPicture;
  if (picture) {
    // The picture file is checked before the adapter is opened, so an unreadable file fails
    // without touching the device.
    if (std::string unreadable = InputFileProblem(run.file); !unreadable.empty()) return Failure(kExitFailed, unreadable);
  }
  CommandResult result;
  const auto session = OpenAdapter(env, run.device, Variant::Library, true, &result);
  if (!session) return result;
  LibContext& ctx = session->ctx();
  const std::string& path = session->path();

  ModeRequest mode;
  if (run.mode) {
    mode = *run.mode;
  } else {
    // The library fills height, width and refresh in that order. A 1920x1080 monitor at 60 Hz
    // gives {1080, 1920, 60}, which becomes the mode 1920x1080@60.
    uint32_t preferred[3] = {};
    const ZEV_STATUS status = api::ZEVPreferedResolution(ctx, preferred);
    if (status != ZEV_SUCCESS) {
      return DrawFailure(path, status,
                         "the monitor's preferred mode is unknown (EDID unreadable); give --mode WIDTHxHEIGHT");
    }
    mode = ModeRequest{.width = preferred[1], .height = preferred[0], .refresh = preferred[2]};
  }
  if (InterruptRequested()) return Interrupted("nothing drawn");
  // ZEVInitGE takes the height before the width, the reverse of ModeRequest's order.
  if (const ZEV_STATUS status = api::ZEVInitGE(ctx, mode.height, mode.width, mode.refresh); status != ZEV_SUCCESS) {
    return DrawFailure(path, status, "the mode " + ModeText(mode) + " could not be set");
  }
  // The mode has already changed by this point, so the interruption text says so.
  if (InterruptRequested()) return Interrupted("mode set, nothing drawn");

  ZEV_STATUS status = ZEV_SUCCESS;
  if (picture) {
    env.progress.SetLabel("draw picture");
    env.progress.Step("sending " + run.file);
    status = api::ZEVDrawPic(ctx, run.file.c_str());
  } else {
    status = api::ZEVDrawRect(ctx, run.colour, run.x, run.y, run.width, run.height);
  }
  // These members are kept only on success; every failure branch below builds its own result
  // through DrawFailure, and so drops "mode".
  result.data.Set("adapter", path);
  result.data.Set("mode", ModeJson(mode));
  result.data.Set("status", StatusName(status));
  // Refresh is left out of the size text, since the error texts below only talk about the screen's
  // dimensions.
  const std::string size = std::to_string(mode.width) + "x" + std::to_string(mode.height);
  switch (status) {
    case ZEV_SUCCESS:
      break;
    case ZEV_INVALID_DRAW_REQ:
      return DrawFailure(path, status, "the rectangle does not fit the " + size + " screen");
    case ZEV_RESOLUTION_MISMATCH:
      // For a picture, the picture's size must equal the mode. Giving --mode with the picture's
      // own size avoids this failure.
      return DrawFailure(path, status, run.file + " is not a " + size + " picture (give --mode)");
    case ZEV_FILE_NOT_FOUND:
      return DrawFailure(path, status, "cannot read " + run.file);
    case ZEV_WRONG_FILE_FORMAT:
      return DrawFailure(path, status, run.file + " is not an uncompressed 24-bit BMP");
    default:
      return DrawFailure(path, status, std::string("drawing failed (") + StatusName(status) + ")");
  }
  if (picture) {
    result.data.Set("picture", run.file);
    result.text = "Mode " + ModeText(mode) + " set on " + path + "; picture " + run.file + " shown.\n";
  } else {
    // The JSON names the colour rather than giving its number, as the text line does.
    result.data.Set("rect", Json::MakeObject({{"colour", kColourNames[run.colour]},
                                              {"x", run.x},
                                              {"y", run.y},
                                              {"width", run.width},
                                              {"height", run.height}}));
    result.text = "Mode " + ModeText(mode) + " set on " + path + "; " + kColourNames[run.colour] +
                  " rectangle at " + std::to_string(run.x) + "," + std::to_string(run.y) + " size " +
                  std::to_string(run.width) + "x" + std::to_string(run.height) + " drawn.\n";
  }
  return result;
}

}  // namespace zev::tool
