/*
 * Drives the production mode that programs serial numbers from a series image file into adapter
 * EEPROMs. Tick shows an introduction, asks for the file and checks it; when the file is accepted,
 * it fills the serial edits and arms the programming thread. Start runs the serial checks and
 * queues a program command, and Untick blanks the edits and stops the thread. ModeRig puts one
 * simulated adapter under a shell, answers prompts from a script and makes the test thread the
 * user-interface thread, pumping its pending tasks until the programming thread's results reach
 * FakeView.
 */
#include "ZEVUtility/core/production_mode.h"

#include <gtest/gtest.h>

#include "ZEVUtility/rules/production_checks.h"
#include "ZEVUtility/rules/production_texts.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/text_format.h"
#include "tests/utility_core/serial_programming_support.h"
#include "tests/utility_core/shell_rig.h"

namespace zev::utility {
namespace {

namespace fs = std::filesystem;

// Keeps the last shown edits, the control state, the number of unticks and every result code, so
// tests can check what the mode showed without a real window.
class FakeView final : public ProductionView {
 public:
  void ShowSerialEdits(const std::u16string& c, const std::u16string& m, uint32_t l) override {
    current = c;
    maximum = m;
    limit = l;
  }
  void ShowCurrentSerial(const std::u16string& c) override { current = c; }
  void EnableSerialControls(bool enable) override { enabled = enable; }
  void UntickBox() override { ++unticked; }
  void StatusTextChanged() override {}
  void OperationDone(uint32_t result) override { results.push_back(result); }

  std::u16string current, maximum;
  uint32_t limit = 0;
  bool enabled = false;
  int unticked = 0;
  std::vector<uint32_t> results;
};

// The mode with the test thread as user-interface thread over one in-process adapter.
struct ModeRig {
  // One simulated adapter, opened at construction so Tick and Start find a connected device.
  ModeRig() : sim(sim::ChipVariant::SiliconRev1(), 1, Variant::Utility), shell(sim) {
    shell.shell.device().OpenAtStart(shell.shell.shared());
  }
  // Stops every worker so the programming thread does not outlive the rig it reports to.
  ~ModeRig() { shell.shell.workers().RequestStopAll(); }
  std::u16string WriteImage(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = shell.dir.path() / name;
    WriteBytes(path, bytes);
    return FromUtf8(path.string());
  }
  // Queues Ok for the introduction and then the path for the file dialog, in the order Tick asks
  // for them, and returns Tick's result, which is true when the file is accepted.
  bool TickWith(const std::u16string& path, uint32_t knownEepromSize = 512) {
    shell.prompts.Answer(PromptAnswer::Ok);
    shell.prompts.AnswerFile(path);
    return mode.Tick(knownEepromSize);
  }
  // Runs the user-interface thread until the thread has sent `count` results.
  void PumpResults(size_t count) {
    // Up to 6000 rounds of 5 ms, about 30 seconds, running queued user-interface work; the final
    // ASSERT also catches more results than expected.
    for (int i = 0; i < 6000 && view.results.size() < count; ++i) {
      shell.ui.RunPending();
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(view.results.size(), count);
  }
  std::vector<std::u16string> Messages() const { return shell.prompts.texts(); }

  zev::testing::SimRig sim;
  ShellRig shell;
  FakeView view;
  StatusText status;
  // Declared last, so the shell, view and status text it uses are built first.
  ProductionMode mode{shell.shell, view, status};
};

TEST(ProductionModeTick, RefusalsLeaveTheBoxUnticked) {
  struct Case {
    const char* what;
    std::function<std::u16string(ModeRig&)> path;  // empty path: the file dialog is cancelled
    std::u16string_view message;
    // 0 means the EEPROM size is unknown; files of up to 4096 bytes are then allowed.
    uint32_t knownEepromSize = 512;
  };
  std::vector<uint8_t> badLength = ProductionImage("SN-0009");
  // This byte of the image is set to 0xFF, which the mode is expected to refuse with the bad
  // serial length text.
  badLength[0x36] = 0xFF;
  const Case cases[] = {
      {"file dialog cancelled", [](ModeRig&) { return u""; }, u""},
      {"no .bin", [&](ModeRig& r) { return r.WriteImage("a.txt", ProductionImage("SN-1")); }, kInvalidFileTypeText},
      {"missing file", [](ModeRig& r) { return FromUtf8((r.shell.dir.path() / "gone.bin").string()); },
       kSerialModeOpenFailedText},
      {"byte 0x36 = 0xFF", [&](ModeRig& r) { return r.WriteImage("a.bin", badLength); }, kBadSerialLengthText},
      {"bigger than the EEPROM",
       [](ModeRig& r) {
         std::vector<uint8_t> big = ProductionImage("SN-1");
         // 513 bytes is one over the 512-byte EEPROM.
         big.resize(513, 0xFF);
         return r.WriteImage("a.bin", big);
       },
       kSerialModeFileTooBigText},
      {"bigger than 4096 bytes with the size unknown",
       [](ModeRig& r) {
         std::vector<uint8_t> big = ProductionImage("SN-1");
         // With the size unknown, 4097 bytes is one over the 4096 limit.
         big.resize(4097, 0xFF);
         return r.WriteImage("a.bin", big);
       },
       kSerialModeFileTooBigText, 0},
  };
  for (const Case& c : cases) {
    ModeRig rig;
    const std::u16string path = c.path(rig);
    rig.shell.prompts.Answer(PromptAnswer::Ok);
    if (!path.empty()) rig.shell.prompts.AnswerFile(path);
    EXPECT_FALSE(rig.mode.Tick(c.knownEepromSize)) << c.what;
    // Every refusal shows the introduction first and at most one further message.
    std::vector<std::u16string> expected = {std::u16string(kSerialModeIntroText)};
    if (!c.message.empty()) expected.emplace_back(c.message);
    EXPECT_EQ(rig.Messages(), expected) << c.what;
    EXPECT_EQ(rig.view.unticked, 1) << c.what;
    EXPECT_EQ(rig.view.current, u"") << c.what << ": the edits are not touched";
    // A refused file never creates a programming thread.
    EXPECT_EQ(rig.mode.thread(), nullptr) << c.what;
  }
  ModeRig cancelled;
  // Cancel on the introduction ends Tick before any file dialog.
  cancelled.shell.prompts.Answer(PromptAnswer::Cancel);
  EXPECT_FALSE(cancelled.mode.Tick(512));
  EXPECT_EQ(cancelled.shell.prompts.shown().size(), 1u) << "no file dialog after Cancel";
}

TEST(ProductionModeTick, AcceptedFileFillsTheEditsAndArmsTheThread) {
  for (uint32_t known : {512u, 0u}) {
    ModeRig rig;
    std::vector<uint8_t> image = ProductionImage("SN-0009");
    // Padded with 0xFF to exactly 4096 bytes, the largest size accepted while the EEPROM size is
    // unknown.
    if (known == 0) image.resize(4096, 0xFF);  // the size unknown: up to 4096 bytes
    EXPECT_TRUE(rig.TickWith(rig.WriteImage("series.bin", image), known));
    EXPECT_EQ(rig.view.current, u"SN-0009");
    EXPECT_EQ(rig.view.maximum, u"SN-0009");
    // 7 matches the seven characters of SN-0009.
    EXPECT_EQ(rig.view.limit, 7u);
    EXPECT_TRUE(rig.view.enabled);
    ASSERT_NE(rig.mode.thread(), nullptr);
    // The thread waits armed; nothing is programmed until Start.
    EXPECT_EQ(rig.mode.thread()->state(), kSerialArmed);
  }
}

TEST(ProductionModeStart, TheChecksRefuseOrAskBeforeAnythingIsQueued) {
  struct Case {
    std::u16string current, maximum;
    uint64_t increment;
    std::u16string message;
    ProductionMode::StartOutcome outcome;
  };
  // SN-000E plus 2 goes past SN-000F, so there is no next number. The lowercase sn- differs from
  // SN-. SN-0010 is above the maximum. Board7X has no number to step, so the mode asks, and this
  // case expects the answer to cancel.
  const Case cases[] = {
      {u"SN-000E", u"SN-000F", 2, std::u16string(kNoNextSerialText), ProductionMode::StartOutcome::kRefused},
      {u"sn-0001", u"SN-00FF", 1, FormatText(kSeriesMismatchPattern, {u"sn-", u"SN-"}),
       ProductionMode::StartOutcome::kRefused},
      {u"SN-0010", u"SN-000F", 1, std::u16string(kMaximumBelowCurrentText), ProductionMode::StartOutcome::kRefused},
      {u"Board7X", u"Board7X", 1, std::u16string(kNoNextSerialQuestion), ProductionMode::StartOutcome::kCancelled},
  };
  for (const Case& c : cases) {
    ModeRig rig;
    ASSERT_TRUE(rig.TickWith(rig.WriteImage("series.bin", ProductionImage("SN-0009"))));
    // A copy of the EEPROM taken before Start, to show that no check writes to the adapter.
    const std::vector<uint8_t> eeprom = rig.sim.adapter().eeprom().Copy();
    EXPECT_EQ(rig.mode.Start(c.current, c.maximum, c.increment), c.outcome) << ToUtf8(c.current);
    EXPECT_EQ(rig.Messages().back(), c.message);
    // No result means nothing reached the thread.
    EXPECT_EQ(rig.view.results.size(), 0u);
    EXPECT_EQ(rig.sim.adapter().eeprom().Copy(), eeprom);
  }
}

// Through the thread and back: the success box, then the same adapter again with
// the question about the serial number it just got, answered "No".
TEST(ProductionModeStart, ProgramsThenAsksAboutTheSameAdapter) {
  ModeRig rig;
  const std::u16string path = rig.WriteImage("series.bin", ProductionImage("SN-0009"));
  ASSERT_TRUE(rig.TickWith(path));
  // SN-0009 up to SN-000F in steps of 1 passes every check and is queued.
  ASSERT_EQ(rig.mode.Start(u"SN-0009", u"SN-000F", 1), ProductionMode::StartOutcome::kQueued);
  rig.PumpResults(1);
  EXPECT_EQ(rig.view.results, std::vector<uint32_t>{0});
  // Another start on the same adapter, with the edit as the thread left it.
  ASSERT_EQ(rig.mode.Start(rig.view.current, u"SN-000F", 1), ProductionMode::StartOutcome::kQueued);
  rig.PumpResults(2);
  EXPECT_EQ(rig.view.results, (std::vector<uint32_t>{0, 2})) << "No: cancelled";
  const std::vector<ScriptedPrompts::Shown> shown = rig.shell.prompts.shown();
  ASSERT_EQ(shown.size(), 4u);  // the introduction, the file dialog, success, question
  EXPECT_EQ(shown[2].text, ProductionMessageFor(kProductionSuccessSubCode)->text);
  EXPECT_EQ(shown[3].text, ReprogramQuestion(u"SN-0009"));
  EXPECT_EQ(shown[3].icon, PromptIcon::None);
  EXPECT_EQ(shown[3].buttons, PromptButtons::YesNo);
  // The adapter keeps SN-0009, while the file and the edit move one step on to SN-000A.
  EXPECT_EQ(SerialIn(rig.sim.adapter().eeprom().bytes()), "SN-0009");
  EXPECT_EQ(SerialIn(FileBytes(ToUtf8(path))), "SN-000A");
  EXPECT_EQ(rig.view.current, u"SN-000A");
  // The status text begins with the file write report.
  EXPECT_TRUE(rig.status.Text().starts_with(kFileWriteDoneText));
}

TEST(ProductionModeStart, UntickingStopsTheThreadAndBlanksTheEdits) {
  ModeRig rig;
  ASSERT_TRUE(rig.TickWith(rig.WriteImage("series.bin", ProductionImage("SN-0009"))));
  // Untick blanks both edits to a single space, disables the controls and asks the thread to stop.
  rig.mode.Untick();
  EXPECT_EQ(rig.view.current, u" ");
  EXPECT_EQ(rig.view.maximum, u" ");
  EXPECT_FALSE(rig.view.enabled);
  // Waits up to ten seconds for the thread to end; its state is then kSerialStopping.
  EXPECT_TRUE(rig.mode.thread()->thread().WaitStopped(std::chrono::seconds(10)));
  EXPECT_EQ(rig.mode.thread()->state(), kSerialStopping);
}

}  // namespace
}  // namespace zev::utility
