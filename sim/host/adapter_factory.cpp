/*
 * Builds, in Init, the board description and the EEPROM contents that every simulated adapter
 * shares, then turns them into fresh SimAdapter::Options on each For or With call. Init must
 * succeed before For or With is used: board_ comes from the options (standard or empty board,
 * monitor bus and EDID, audio rates), and eeprom_ comes from an image file or from the default
 * image builder.
 */
#include "sim/host/adapter_factory.h"

#include <exception>

#include "device/eeprom/eeprom_image_builder.h"
#include "sim/core/file_io.h"
#include "sim/devices/monitor.h"

namespace zev::sim::host {
namespace {

// The part's content: the image followed by erased bytes. Read once, so a pipe will do.
bool LoadImage(const std::string& path, uint32_t partSize, std::vector<uint8_t>* part, std::string* error) {
  std::string reason;
  // Asking for one byte more than the part holds tells an over-long file apart from one that fills
  // the part exactly; with a 256-byte part, a 300-byte file comes back as 257 bytes and fails the
  // check below.
  if (!ReadFileBounded(path, partSize + 1, FileKinds::RegularOrPipe, part, &reason)) {
    *error = "cannot read EEPROM image '" + path + "': " + reason;
    return false;
  }
  if (part->size() > partSize) {
    *error = "EEPROM image '" + path + "' is longer than the " + std::to_string(partSize) + "-byte part";
    return false;
  }
  // A short image is padded as erased memory: a 100-byte image in a 256-byte part gains 156 bytes
  // of 0xFF.
  part->resize(partSize, 0xFF);
  return true;
}

// The standard or the empty board, with the monitor and the audio rates given.
bool BuildBoard(const HostOptions& options, BoardDescription* board, std::string* error) {
  *board = options.emptyBoard ? BoardDescription::Empty() : BoardDescription{};
  // An EDID file on its own puts the monitor on Port2; a monitor bus that is given explicitly
  // wins.
  if (options.monitorEdidFile || options.monitorBus) board->monitorBus = options.monitorBus.value_or(MonitorBus::Port2);
  if (options.monitorEdidFile) {
    try {
      board->monitorEdid = ReadEdidFile(*options.monitorEdidFile, FileKinds::RegularOrPipe);
    } catch (const std::exception& e) {
      *error = e.what();
      return false;
    }
  }
  // A rate left unset keeps the board's own value.
  board->i2s0Hz = options.i2s0Hz.value_or(board->i2s0Hz);
  board->i2s1Hz = options.i2s1Hz.value_or(board->i2s1Hz);
  board->spdifHz = options.spdifHz.value_or(board->spdifHz);
  return true;
}

}  // namespace

bool AdapterFactory::Init(const HostOptions& options, std::string* error) {
  options_ = options;
  if (!BuildBoard(options, &board_, error)) return false;
  if (options.eepromFile) return LoadImage(*options.eepromFile, options.eepromSize, &eeprom_, error);
  std::string why;
  if (!BuildEepromImage(EepromImageFields{}, options.eepromSize, &eeprom_, &why)) {
    *error = "the default EEPROM image does not fit a " + std::to_string(options.eepromSize) +
             "-byte part (" + why + "); give one with --eeprom";
    return false;
  }
  return true;
}

SimAdapter::Options AdapterFactory::For(unsigned number) const { return With(options_.VariantOf(number)); }

SimAdapter::Options AdapterFactory::With(ChipVariant variant) const {
  SimAdapter::Options options;
  options.variant = variant;
  options.speed = options_.speed;
  options.eeprom = eeprom_;
  // Megabytes become bytes by shifting left 20 places: 64 becomes 67108864.
  options.dramBytes = options_.dramMegabytes << 20;
  options.clock = nullptr;  // real time
  options.board = board_;
  return options;
}

}  // namespace zev::sim::host
