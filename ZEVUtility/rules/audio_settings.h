#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "device/core/zev_types.h"

namespace zev::utility {

// The Audio page's six drop-down lists and the HDMI audio settings they choose.

enum class AudioList : size_t { Port, Source, SamplingFrequency, Mclk, NValue, Suppression };
inline constexpr size_t kAudioListCount = 6;

// One entry of a list: its text and the value it puts into the settings.
struct AudioEntry {
  std::u16string_view text;
  uint32_t value;
};

// A list as the page builds it: control id, the caption of its group box, the entries
// in display order and the one selected at first.
struct AudioListControl {
  int id;
  std::u16string_view group;
  std::span<const AudioEntry> entries;
  size_t initial;
};
const AudioListControl& AudioListControlOf(AudioList list);

// The entries chosen in the six lists; starts at the initial selections ("DC_PORT_HDMI_AV",
// "AUDIO_I2S0", "Force 48 kHz", "256 * Fs", "Default", "Disable Suppression").
class AudioSelection {
 public:
  AudioSelection();

  // Chooses entry `index` of `list`; false (and no change) when the list has no such entry.
  bool Select(AudioList list, size_t index);
  size_t Index(AudioList list) const { return index_[static_cast<size_t>(list)]; }
  const AudioEntry& Entry(AudioList list) const;

  // The settings the choices make: source, MCLK ratio, Fs mode, suppression, N choice
  // and the output port.
  HdmiAudioSettings Settings() const;

 private:
  std::array<size_t, kAudioListCount> index_;
};

}  // namespace zev::utility
