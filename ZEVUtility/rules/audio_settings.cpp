/*
 * Holds the Audio page's six fixed lists and turns a selection into HdmiAudioSettings.
 * AudioSelection stores one index per list, starting from each list's initial field; Entry
 * resolves an index to the list's entry, and Settings copies each chosen entry's value into its
 * field.
 */
#include "ZEVUtility/rules/audio_settings.h"

#include "device/video/display/dmt_mode.h"

namespace zev::utility {
namespace {

constexpr AudioEntry kPorts[] = {{u"DC_PORT_HDMI_AV", DC_PORT_HDMI_AV}};
constexpr AudioEntry kSources[] = {
    {u"AUDIO_I2S0", AUDIO_I2S0},
    {u"AUDIO_I2S1", AUDIO_I2S1},
    {u"AUDIO_SPDIF", AUDIO_SPDIF},
};
constexpr AudioEntry kSamplingFrequencies[] = {
    {u"Auto Detect", I2S_FS_AUTO},
    {u"Force 44.1 kHz", I2S_FS_44_1},
    {u"Force 48 kHz", I2S_FS_48},
};
// The setting is the entry's value, not its position: "256 * Fs" at index 0 gives bMclk 2.
constexpr AudioEntry kMclkRatios[] = {
    {u"256 * Fs", 2}, {u"128 * Fs", 1}, {u"192 * Fs", 8}, {u"384 * Fs", 3},
    {u"512 * Fs", 4}, {u"768 * Fs", 5}, {u"1024* Fs", 6}, {u"1152* Fs", 7},
};
constexpr AudioEntry kNValues[] = {{u"Default", 0}, {u"44.1 kHz", 1}, {u"48 kHz", 2}};
constexpr AudioEntry kSuppression[] = {{u"Disable Suppression", 0}, {u"Enable Suppression", 1}};

// In AudioList order.
constexpr AudioListControl kLists[kAudioListCount] = {
    {1023, u"Display Port Setting", kPorts, 0},
    {1110, u"HDMI Audio Setting", kSources, 0},
    {1111, u"Audio Sampling frequency", kSamplingFrequencies, 2},
    {1112, u"MCLK Input Mode", kMclkRatios, 0},
    {1113, u"N_SVAL", kNValues, 0},
    {1114, u"AVI InfoFrame Suppression", kSuppression, 0},
};

}  // namespace

const AudioListControl& AudioListControlOf(AudioList list) { return kLists[static_cast<size_t>(list)]; }

AudioSelection::AudioSelection() {
  for (size_t i = 0; i < kAudioListCount; ++i) index_[i] = kLists[i].initial;
}

bool AudioSelection::Select(AudioList list, size_t index) {
  // Bounds are checked here, so Entry can index unchecked while index_ changes only through Select
  // and the constructor.
  if (index >= AudioListControlOf(list).entries.size()) return false;
  index_[static_cast<size_t>(list)] = index;
  return true;
}

const AudioEntry& AudioSelection::Entry(AudioList list) const { return AudioListControlOf(list).entries[Index(list)]; }

HdmiAudioSettings AudioSelection::Settings() const {
  HdmiAudioSettings settings{};
  settings.bAudioSource = static_cast<uint8_t>(Entry(AudioList::Source).value);
  settings.bMclk = static_cast<uint8_t>(Entry(AudioList::Mclk).value);
  settings.bFsMode = static_cast<uint8_t>(Entry(AudioList::SamplingFrequency).value);
  settings.bSuppression = static_cast<uint8_t>(Entry(AudioList::Suppression).value);
  settings.bNSval = static_cast<uint8_t>(Entry(AudioList::NValue).value);
  settings.dwPort = Entry(AudioList::Port).value;
  return settings;
}

}  // namespace zev::utility
