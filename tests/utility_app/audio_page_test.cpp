// The Audio page in-process over a virtual adapter: the settings the lists choose as
// the transmitter receives them, the report and failure texts in the log, the mode
// table's limits, Fs tracking only while the page is shown and only where the
// frequency is followed, and the busy refusal during a DRAM check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include "ZEVUtility/app/audio_operations.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/utf16.h"
#include "sim/devices/monitor.h"
#include "tests/support/monitor_edids.h"
#include "tests/utility_app/dram_page_support.h"
#include "tests/video/hdmi_test_rig.h"

namespace zev::utility::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Input = sim::Sii9134RegisterFile::AudioInput;

// Wraps the Audio page of a started UtilityRig and finds its controls by object name, which is the
// control's decimal id. Constructing it switches the sheet to the Audio page, so create it after
// rig.Start() and after any monitor setup the case needs.
class AudioPageUnderTest {
 public:
  explicit AudioPageUnderTest(UtilityRig& rig) : rig_(rig) {
    // The sheet is switched before the page pointer is taken, so the page is the shown one when
    // its buttons are clicked.
    rig.window().sheet()->setCurrentIndex(kAudioPage);
    page_ = rig.window().sheet()->audioPage();
  }
  // Returns nullptr when no combo box carries that id, and callers dereference the result at once,
  // so an unknown id crashes rather than fails.
  QComboBox* List(int id) const { return page_->findChild<QComboBox*>(QString::number(id)); }
  void Choose(int id, const char16_t* entry) {
    // findText matches the whole entry exactly, so "1024* Fs" and "1024 * Fs" are different
    // entries; a miss gives -1.
    const int index = List(id)->findText(ToQString(entry));
    // An ASSERT inside a void helper returns only from Choose; the calling test carries on with
    // the list unchanged, but the failure is recorded with the entry printed in UTF-8.
    ASSERT_GE(index, 0) << ToUtf8(entry);
    List(id)->setCurrentIndex(index);
  }
  void Click(int id) { QTest::mouseClick(page_->findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton); }
  // The page's timer is the QTimer whose object name is "4100"; TimerRunning dereferences it
  // without a null check.
  QTimer* Timer() const { return page_->findChild<QTimer*>("4100"); }
  bool TimerRunning() const { return Timer()->isActive(); }
  // The log text once it holds `last` (the log writer runs on its own thread).
  std::string LogWith(const std::string& last) {
    // WaitUntil's result is ignored: after 20 s the log is returned as it stands, and the caller's
    // HasSubstr then fails and prints the whole text.
    WaitUntil([&] { return rig_.LogText().contains(QString::fromStdString(last)); }, 20000);
    return rig_.LogText().toStdString();
  }

 private:
  // Held by reference, so the rig must outlive this wrapper.
  UtilityRig& rig_;
  AudioOperations* page_ = nullptr;
};

// The last line of every failure report, and the text LogWith waits for in the failure cases; the
// trailing space is part of the match.
constexpr char kFailed[] = "Failed to enable HDMI... ";

TEST(AudioPage, InitialChoicesReachTheTransmitterAndTheReport) {
  UtilityRig rig;
  rig.Start();
  AudioPageUnderTest audio(rig);
  // Each row: the list's id, its entry chosen at start, and how many entries it holds.
  const struct {
    int id;
    const char* text;
    int entries;
  } lists[] = {{1023, "DC_PORT_HDMI_AV", 1}, {1110, "AUDIO_I2S0", 3},  {1111, "Force 48 kHz", 3},
               {1112, "256 * Fs", 8},        {1113, "Default", 3},     {1114, "Disable Suppression", 2}};
  for (const auto& list : lists) {
    EXPECT_EQ(audio.List(list.id)->currentText().toStdString(), list.text);
    EXPECT_EQ(audio.List(list.id)->count(), list.entries);
    EXPECT_FALSE(audio.List(list.id)->accessibleName().isEmpty());
    EXPECT_TRUE(audio.List(list.id)->isVisible());
  }
  // Entries 6 and 7 have no space before "Fs", unlike "256 * Fs"; Choose matches exactly, so the
  // MCLK cases use this spelling.
  EXPECT_EQ(audio.List(1112)->itemText(6), "1024* Fs");
  EXPECT_EQ(audio.List(1112)->itemText(7), "1152* Fs");
  EXPECT_FALSE(audio.TimerRunning());

  // Button 1115 applies the chosen settings. The checks below read both the library's settings
  // structure and the simulated transmitter's state.
  audio.Click(1115);
  EXPECT_EQ(audio.Timer()->interval(), 500) << "the change shows within about half a second";
  const HdmiAudioSettings& settings = rig.shell().device().ctx().gHdmiAudio;
  // The choices are stored as numeric codes. The library's MCLK code and the transmitter's
  // register code differ: "256 * Fs" is bMclk 2 but MclkCode 1.
  EXPECT_EQ(settings.bAudioSource, 1);
  EXPECT_EQ(settings.bFsMode, 1);
  EXPECT_EQ(settings.bMclk, 2);
  EXPECT_EQ(settings.bNSval, 0);
  EXPECT_EQ(settings.bSuppression, 0);
  const auto& tx = zev::testing::Internal(rig.sim());
  EXPECT_TRUE(tx.PoweredUp());
  EXPECT_TRUE(tx.AudioEnabled());
  EXPECT_EQ(tx.Input(), Input::I2s);
  EXPECT_EQ(tx.MclkCode(), 1u) << "256 * Fs";
  EXPECT_EQ(tx.N(), 4096u);
  EXPECT_TRUE(tx.AviInfoFrameSent()) << "no suppression";
  EXPECT_EQ(rig.sim().chip().Find<sim::ClockUnit>()->PixelClockHz(), 148500000u) << "the monitor's 1080p60";
  EXPECT_TRUE(audio.TimerRunning());

  // Waits for the report's final line, because the log is written on another thread, before
  // looking for the earlier lines.
  const std::string log = audio.LogWith("Suppression : Disable");
  for (const char* line : {"[AUDIO] ", "HDMI Audio enabled successfully ", "Settings applied to HDMI are:",
                           "-----------------------------------------------", "HDMI Port Type : DC_PORT_HDMI_AV ",
                           "HDMI Audio : AUDIO_I2S0", "AudioFS : Force 48 kHz (48 kHz)", "MCLK : 256 * Fs",
                           "N_SVAL : Default", "Suppression : Disable"}) {
    EXPECT_THAT(log, HasSubstr(line));
  }

  // Disable HDMI: the transmitter powers down.
  audio.Click(1116);
  // tx is a reference into the simulation, so it shows the state after the second click.
  EXPECT_FALSE(tx.PoweredUp());
}

// Each row: a list entry, the library's bMclk code and the transmitter's register code, for
// example "192 * Fs" gives 8 and 7. Every case builds a fresh rig so no earlier apply carries
// over.
TEST(AudioPage, MclkEntriesAndTheirRatios) {
  const struct {
    const char16_t* entry;
    uint8_t bMclk;
    uint32_t code;
  } cases[] = {{u"192 * Fs", 8, 7}, {u"128 * Fs", 1, 0}, {u"1152* Fs", 7, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.entry));
    UtilityRig rig;
    rig.Start();
    AudioPageUnderTest audio(rig);
    audio.Choose(1112, c.entry);
    audio.Click(1115);
    EXPECT_EQ(rig.shell().device().ctx().gHdmiAudio.bMclk, c.bMclk);
    EXPECT_EQ(zev::testing::Internal(rig.sim()).MclkCode(), c.code);
    // The report repeats the entry's text exactly as it appears in the list.
    EXPECT_THAT(audio.LogWith("Suppression : Disable"), HasSubstr("MCLK : " + ToUtf8(c.entry)));
  }
}

// What keeps HDMI off, and whether the Fs timer starts.
TEST(AudioPage, FailuresAreLoggedAndNoModeIsSet) {
  // Each row: a name, the monitor setup run after Start, the lines expected in the log, and
  // whether the Fs timer runs afterwards.
  const struct {
    const char* name;
    std::function<void(zev::testing::SimRig&)> monitor;
    std::vector<std::string> logged;
    bool timer;
  } cases[] = {
      {"1366 x 768, not in the table",
       [](zev::testing::SimRig& sim) {
         // The EDID reads well but names a mode the table lacks, and in this case the timer starts
         // even though HDMI stays off.
         sim::ConnectMonitor(*sim.chip().Find<sim::I2cMasterUnit>(), sim::MonitorBus::Port2,
                             zev::testing::Edid1366x768());
       },
       {" Mode not found in DMT table, Can not initialize HDMI ", kFailed},
       true},
      {"no monitor",
       [](zev::testing::SimRig& sim) {
         sim::ConnectMonitor(*sim.chip().Find<sim::I2cMasterUnit>(), sim::MonitorBus::None);
       },
       {"Failed to read EDID...", kFailed},
       false},
      {"silent at the second read",
       [](zev::testing::SimRig& sim) {
         // The monitor answers 128 bytes and then falls silent, so the read fails after the first
         // block and only kFailed is logged.
         sim::ConnectMonitor(*sim.chip().Find<sim::I2cMasterUnit>(), sim::MonitorBus::Port2)->StopAnsweringAfter(128);
       },
       {kFailed},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UtilityRig rig;
    rig.Start();
    // The monitor is changed after Start but before the page is shown and the settings are
    // applied.
    c.monitor(rig.sim());
    AudioPageUnderTest audio(rig);
    // The pixel clock is taken before the click; finding it unchanged afterwards shows that no
    // mode was set.
    const uint64_t clockBefore = rig.sim().chip().Find<sim::ClockUnit>()->PixelClockHz();
    audio.Click(1115);
    EXPECT_EQ(rig.sim().chip().Find<sim::ClockUnit>()->PixelClockHz(), clockBefore) << "no mode set";
    EXPECT_FALSE(zev::testing::Internal(rig.sim()).PoweredUp());
    const std::string log = audio.LogWith(kFailed);
    for (const std::string& line : c.logged) EXPECT_THAT(log, HasSubstr(line));
    // The one-line case must not report an EDID read failure, which separates it from the
    // no-monitor case.
    if (c.logged.size() == 1) {
      EXPECT_THAT(log, Not(HasSubstr("Failed to read EDID")));
    }
    EXPECT_THAT(log, Not(HasSubstr("HDMI Audio enabled successfully")));
    EXPECT_EQ(audio.TimerRunning(), c.timer);
    // The chosen settings stay in the library, failure or not.
    EXPECT_EQ(rig.shell().device().ctx().gHdmiAudio.bAudioSource, 1);
  }
}

// Auto Detect with I2S: the change from 48 to 44.1 kHz is logged at the timer's next
// tick while the page is shown; while another page is shown nothing is logged
// until the page is shown again.
TEST(AudioPage, FollowsTheI2sFrequencyOnlyWhileShown) {
  UtilityRig rig;
  rig.Start();
  AudioPageUnderTest audio(rig);
  audio.Choose(1111, u"Auto Detect");
  audio.Click(1115);
  EXPECT_THAT(audio.LogWith("Suppression : Disable"), HasSubstr("AudioFS : Auto Detect (48 kHz)"));
  auto& inputs = zev::testing::AudioInputs(rig.sim());

  // Changes I2S input 0 from 48 to 44.1 kHz; the log line appears only at a later tick of the 500
  // ms timer.
  inputs.SetI2sRate(0, 44100);
  EXPECT_TRUE(WaitUntil([&] { return rig.LogText().contains("Fs Changed old=48 new=44"); }, 20000));

  rig.window().sheet()->setCurrentIndex(kDramPage);
  inputs.SetI2sRate(0, 48000);
  // 1200 ms covers two timer intervals, so a tracking page would have logged by now.
  QTest::qWait(1200);
  EXPECT_FALSE(rig.LogText().contains("Fs Changed old=44 new=48"));
  rig.window().sheet()->setCurrentIndex(kAudioPage);
  EXPECT_TRUE(WaitUntil([&] { return rig.LogText().contains("Fs Changed old=44 new=48"); }, 20000));
}

// S/PDIF, or a forced frequency, is not followed: the timer runs but never logs.
TEST(AudioPage, SpdifOrForcedFrequencyIsNotFollowed) {
  const struct {
    const char16_t* source;
    const char16_t* fs;
  } cases[] = {{u"AUDIO_SPDIF", u"Auto Detect"}, {u"AUDIO_I2S0", u"Force 48 kHz"}, {u"AUDIO_I2S0", u"Force 44.1 kHz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.source) + " " + ToUtf8(c.fs));
    UtilityRig rig;
    rig.Start();
    AudioPageUnderTest audio(rig);
    audio.Choose(1110, c.source);
    audio.Choose(1111, c.fs);
    audio.Click(1115);
    // Asserted so that the missing log below comes from the page not following the input, not from
    // a stopped timer.
    ASSERT_TRUE(audio.TimerRunning());
    // Both inputs change, so whichever source was chosen sees a new rate.
    zev::testing::AudioInputs(rig.sim()).SetI2sRate(0, 44100);
    zev::testing::AudioInputs(rig.sim()).SetSpdifRate(44100);
    QTest::qWait(1200);
    EXPECT_FALSE(rig.LogText().contains("Fs Changed"));
  }
}

// The DRAM page owns the device: both buttons show the busy box naming it and touch
// nothing.
TEST(AudioPage, RefusedDuringADramCheck) {
  UtilityRig rig;
  rig.Start();
  DramPageUnderTest dram(rig);
  dram.Hold();
  dram.Click(1085);
  // Waits until the DRAM page records a run, so the device is owned before the Audio page is
  // touched.
  ASSERT_TRUE(WaitUntil([&] { return !dram.runs().empty(); }));
  AudioPageUnderTest audio(rig);
  audio.Click(1116);
  EXPECT_EQ(rig.Messages().back(), u"Busy In processing for Module: DRAM ");
  audio.Choose(1110, u"AUDIO_SPDIF");
  audio.Click(1115);
  EXPECT_EQ(rig.Messages().back(), u"Busy In processing for Module: DRAM ");
  // bAudioSource is still not AUDIO_SPDIF even though the list shows it, because the refusal comes
  // before the choices are stored.
  EXPECT_NE(rig.shell().device().ctx().gHdmiAudio.bAudioSource, AUDIO_SPDIF) << "nothing was applied";
  // The message count is taken before the DRAM check is released, so the wait looks only at the
  // outcome that follows the release.
  const size_t before = rig.Messages().size();
  dram.Release();
  ASSERT_TRUE(dram.WaitForOutcome(before));
}

}  // namespace
}  // namespace zev::utility::testing
