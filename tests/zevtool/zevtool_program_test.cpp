// zevtool program on a production line of virtual adapters, in-process: the tool runs
// as it does from main(), over a line that plugs the next adapter at the same port
// whenever the tool tells the operator to swap. A killed run is a forked child killed
// with SIGKILL; the adapters' EEPROMs and the line live in shared memory, so they
// outlast it as real adapters outlast a killed program.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>

#include "ZEVUtility/core/serial_mode_file.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/eeprom/eeprom_image_builder.h"
#include "tests/support/forwarding_transport.h"
#include "tests/support/sim_rig.h"
#include "tests/support/temp_dir.h"
#include "tests/zevtool/zevtool_run.h"
#include "tools/zevtool/exit_codes.h"
#include "tools/zevtool/sha256.h"
#include "tools/zevtool/tool_progress.h"
#include "tools/zevtool/zevtool.h"

namespace zev::testing {
namespace {

using namespace tool;

constexpr int kUnits = 20;
constexpr uint32_t kPartSize = 256;

// The line as it stands between runs of the tool: which adapter is at the port (kUnits:
// none left), whether the operator is to swap it at the next look, and every adapter's
// EEPROM.
struct LineState {
  int plugged = 0;
  bool swapDue = false;
  uint8_t eeprom[kUnits][kPartSize];
};

LineState* NewSharedLine() {
  void* memory = mmap(nullptr, sizeof(LineState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* state = new (memory) LineState;
  std::memset(state->eeprom, 0xFF, sizeof state->eeprom);
  return state;
}

std::string Serial(int unit) {
  char text[16];
  std::snprintf(text, sizeof text, "SN-%04X", unit);
  return text;
}

// The run kills itself with SIGKILL (or, with `sigkill` false, gets a Ctrl-C) when the
// `occurrence`-th line containing `text` reaches its standard error.
struct KillPoint {
  std::string text;
  int occurrence = 0;
  bool sigkill = true;
};

class ProductionLine;

// What the system reports when the adapter at the port is swapped.
class LineHotplug final : public utility::AdapterHotplug {
 public:
  explicit LineHotplug(std::function<void(utility::AdapterChange)>* slot) : slot_(slot) {}
  ~LineHotplug() override { *slot_ = nullptr; }
  bool Register(std::function<void(utility::AdapterChange)> notify) override {
    *slot_ = std::move(notify);
    return true;
  }

 private:
  std::function<void(utility::AdapterChange)>* slot_;
};

// The adapters, one at a time at the same port, and the operator who reads the tool's
// standard error: told to remove the adapter, they swap in the next one. Once the line is empty the
// operator presses Ctrl-C.
class ProductionLine final : public UsbBackend {
 public:
  ProductionLine(LineState& state, std::optional<KillPoint> kill)
      : state_(state), kill_(std::move(kill)), rig_(sim::ChipVariant::SiliconRev1(), 0, Variant::Utility) {
    for (int i = 0; i < kUnits; ++i) {
      sim::SimAdapter::Options options;
      options.eeprom.assign(state_.eeprom[i], state_.eeprom[i] + kPartSize);
      units_.push_back(&rig_.AddAdapter(std::move(options)));
    }
    rig_.backend.DetachAll();
    if (state_.plugged < kUnits) rig_.backend.Attach(units_[static_cast<size_t>(state_.plugged)]);
    cookie_io_functions_t io = {};
    io.write = [](void* self, const char* data, size_t size) -> ssize_t {
      static_cast<ProductionLine*>(self)->Saw(std::string_view(data, size));
      return static_cast<ssize_t>(size);
    };
    screen_ = fopencookie(this, "w", io);
    setvbuf(screen_, nullptr, _IONBF, 0);
  }
  ~ProductionLine() override { std::fclose(screen_); }

  std::FILE* screen() { return screen_; }
  sim::SimAdapter& unit(size_t i) { return *units_.at(i); }
  const std::string& seen() const { return seen_; }
  std::function<std::unique_ptr<utility::AdapterHotplug>()> Hotplug() {
    return [this] { return std::make_unique<LineHotplug>(&notify_); };
  }

  bool ListDevicePaths(std::vector<std::string>* paths) override {
    if (state_.swapDue) Swap();
    if (state_.plugged >= kUnits) RequestInterrupt();
    return rig_.backend.ListDevicePaths(paths);
  }
  std::unique_ptr<UsbTransport> Open(const std::string& path) override {
    std::unique_ptr<UsbTransport> inner = rig_.backend.Open(path);
    if (!inner) return nullptr;
    return std::make_unique<Recorded>(std::move(inner), *this);
  }

 private:
  // Every transfer is followed by a copy of the EEPROM into the shared state.
  class Recorded final : public ForwardingTransport {
   public:
    Recorded(std::unique_ptr<UsbTransport> inner, ProductionLine& line)
        : ForwardingTransport(std::move(inner)), line_(line) {}
    bool ControlTransfer(const SetupPacket& setup, uint8_t* data, uint32_t* transferred) override {
      const bool ok = ForwardingTransport::ControlTransfer(setup, data, transferred);
      line_.KeepEeprom();
      return ok;
    }

   private:
    ProductionLine& line_;
  };

  void KeepEeprom() {
    if (state_.plugged >= kUnits) return;
    const auto bytes = units_[static_cast<size_t>(state_.plugged)]->eeprom().bytes();
    std::memcpy(state_.eeprom[state_.plugged], bytes.data(), kPartSize);
  }

  void Swap() {
    state_.swapDue = false;
    units_[static_cast<size_t>(state_.plugged)]->Unplug();
    rig_.backend.DetachAll();
    if (notify_) notify_(utility::AdapterChange::Left);
    ++state_.plugged;
    if (state_.plugged >= kUnits) return;
    rig_.backend.Attach(units_[static_cast<size_t>(state_.plugged)]);
    if (notify_) notify_(utility::AdapterChange::Arrived);
  }

  void Saw(std::string_view text) {
    seen_ += text;
    if (text.find("Please remove this device") != std::string_view::npos ||
        text.find("remove it and connect the next one") != std::string_view::npos) {
      state_.swapDue = true;
    }
    if (kill_ && text.find(kill_->text) != std::string_view::npos && --kill_->occurrence == 0) {
      if (kill_->sigkill) raise(SIGKILL);
      RequestInterrupt();
    }
  }

  LineState& state_;
  std::optional<KillPoint> kill_;
  SimRig rig_;
  std::vector<sim::SimAdapter*> units_;
  std::function<void(utility::AdapterChange)> notify_;
  std::FILE* screen_ = nullptr;
  std::string seen_;
};

struct LineRun {
  int exit = -1;
  std::string out;
  std::string err;
};

LineRun RunOnLine(LineState& state, const std::vector<std::string>& args, std::optional<KillPoint> kill = {},
                  bool stuckEepromDataBit = false) {
  ClearInterrupt();
  ProductionLine line(state, std::move(kill));
  // EEPROM data bit 3 reads as 1: what comes back differs from what went in.
  if (stuckEepromDataBit) line.unit(0).chip().SetStuckBits(0x6004, {0x8, 0});
  std::FILE* out = std::tmpfile();
  LineRun run;
  run.exit = tool::RunZevtool(args, line, out, line.screen(), line.Hotplug());
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) run.out += static_cast<char>(c);
  std::fclose(out);
  run.err = line.seen();
  ClearInterrupt();
  return run;
}

std::vector<uint8_t> ImageWithSerial(const std::string& serial) {
  // Short strings, so the image fits the line's 256-byte parts.
  EepromImageFields fields = ProductionImageFields(serial);
  fields.cfg0 = 0;
  fields.product = "ZEV";
  fields.configuration = "C";
  fields.interface = "I";
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(BuildEepromImage(fields, kPartSize, &image, &error)) << error;
  return image;
}

std::string SerialOn(const uint8_t* eeprom) {
  const auto serial = utility::SerialOnDevice(std::span<const uint8_t>(eeprom, kPartSize));
  return serial ? utility::ToUtf8(*serial) : "(none)";
}

std::string ImageSerial(const std::string& path) {
  const utility::SerialModeFile file = utility::ReadSerialModeFile(path, 0);
  return file.image.error.empty() ? utility::ToUtf8(file.image.serial) : "(corrupt)";
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ZevtoolProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = NewSharedLine();
    ASSERT_NE(state_, nullptr);
    image_ = dir_.Write("image.bin", ImageWithSerial("SN-0001"));
    records_ = dir_.File("records.jsonl");
  }
  void TearDown() override {
    if (state_ != nullptr) munmap(state_, sizeof(LineState));
  }
  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"program", image_, "--serial-max", "SN-00FF", "--records", records_};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  // The result every line of 20 must end in, however often it was stopped.
  void ExpectTwentyUnitsDone() {
    for (int unit = 1; unit <= kUnits; ++unit) EXPECT_EQ(SerialOn(state_->eeprom[unit - 1]), Serial(unit)) << unit;
    EXPECT_EQ(ImageSerial(image_), Serial(kUnits + 1));
    std::vector<std::string> done;
    for (const std::string& line : FileLines(records_)) {
      const std::optional<JsonValue> record = ParseJsonDocument(line);
      ASSERT_TRUE(record) << line;
      if (record->String("result") == "ok") done.push_back(record->String("serial").value_or(""));
    }
    std::vector<std::string> want;
    for (int unit = 1; unit <= kUnits; ++unit) want.push_back(Serial(unit));
    EXPECT_EQ(done, want);
  }

  TempDir dir_;
  LineState* state_ = nullptr;
  std::string image_;
  std::string records_;
};

TEST_F(ZevtoolProgram, TwentyAdaptersGetTwentySerialsInOrder) {
  const LineRun run = RunOnLine(*state_, Args({"--count", "20", "--json"}));
  ASSERT_EQ(run.exit, kExitSuccess) << run.out << run.err;
  ExpectTwentyUnitsDone();
  EXPECT_EQ(state_->plugged, kUnits - 1) << "the last adapter is still at the port";

  const std::optional<JsonValue> document = ParseJsonDocument(run.out);
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->Number("programmed"), kUnits);
  EXPECT_EQ(document->String("nextSerial"), Serial(kUnits + 1));
  EXPECT_EQ(document->String("stopped"), "count");
  ASSERT_NE(document->Get("serials"), nullptr);
  ASSERT_EQ(document->Get("serials")->items.size(), static_cast<size_t>(kUnits));
  EXPECT_EQ(document->Get("serials")->items[9].text, Serial(10));

  // Each record: when, which adapter, the image written and what came back.
  const std::vector<std::string> lines = FileLines(records_);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kUnits));
  const std::optional<JsonValue> third = ParseJsonDocument(lines[2]);
  ASSERT_TRUE(third);
  EXPECT_TRUE(std::regex_match(third->String("time").value_or(""),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << lines[2];
  EXPECT_EQ(third->String("port"), "sim:0");
  EXPECT_EQ(third->Get("failure"), nullptr);
  const std::string written = Sha256Hex(std::span<const uint8_t>(state_->eeprom[2], kPartSize));
  EXPECT_EQ(third->String("imageSha256"), written);
  EXPECT_EQ(third->String("readBackSha256"), written);
  // The operator was told to swap after every adapter.
  size_t swaps = 0;
  for (size_t at = 0; (at = run.err.find("Please remove this device and connect next device", at)) != std::string::npos; ++at) {
    ++swaps;
  }
  EXPECT_EQ(swaps, static_cast<size_t>(kUnits));
}

// The same line, the tool killed with SIGKILL at ten moments and started again each
// time: while writing, while verifying, after verifying, after recording, after the
// image was rewritten, at the swap, while waiting, and at two moments by the clock.
// Every stop leaves whole record lines and a whole image; at the end each adapter
// holds its own serial number and the records name each one once.
TEST_F(ZevtoolProgram, KilledAtTenMomentsAndRestartedSkipsAndRepeatsNothing) {
  struct Moment {
    std::optional<KillPoint> point;
    int afterMs = 0;  // without a point: killed after this long
  };
  const Moment moments[] = {
      {KillPoint{"program: 50%", 1}, 0},        // writing the first adapter
      {KillPoint{"program: 50%", 4}, 0},        // verifying the second of this run
      {KillPoint{"verified on the adapter", 2}, 0},
      {KillPoint{"recorded", 1}, 0},
      {KillPoint{"the image now holds", 2}, 0},
      {KillPoint{"Please remove this device", 2}, 0},
      {KillPoint{"waiting for an adapter", 3}, 0},
      {std::nullopt, 40},
      {KillPoint{"program: 0%", 3}, 0},         // the write of the second adapter begins
      {std::nullopt, 120},
  };
  for (const Moment& moment : moments) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(RunOnLine(*state_, Args(), moment.point).exit);
    if (!moment.point) {
      usleep(static_cast<useconds_t>(moment.afterMs) * 1000);
      kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the run ended before the moment came: " << (moment.point ? moment.point->text : "timed");
    // Whatever the moment: whole lines, a whole image, no serial recorded twice.
    std::set<std::string> recorded;
    for (const std::string& line : FileLines(records_)) {
      const std::optional<JsonValue> record = ParseJsonDocument(line);
      ASSERT_TRUE(record) << "an incomplete record: " << line;
      if (record->String("result") == "ok") {
        EXPECT_TRUE(recorded.insert(*record->String("serial")).second) << line;
      }
    }
    EXPECT_NE(ImageSerial(image_), "(corrupt)");
  }
  // Started once more, it finishes the line; the operator stops it when no adapter is left.
  const LineRun last = RunOnLine(*state_, Args({"--json"}));
  EXPECT_EQ(last.exit, kExitInterrupted) << last.out << last.err;
  ExpectTwentyUnitsDone();
}

// Through the real USB path under zev-sim, with libusb's hot-plug notifications: one
// adapter, human output.
TEST_F(ZevtoolProgram, OneAdapterUnderZevSim) {
  const std::string erased = dir_.Write("erased.bin", std::vector<uint8_t>(kPartSize, 0xFF));
  const e2e::ProcessResult run = RunZevtool({"--eeprom-size", "256", "--eeprom", erased},
                                            {"program", image_, "--serial-max", "SN-00FF", "--count", "1"});
  ASSERT_TRUE(ExitedWith(run, kExitSuccess));
  EXPECT_EQ(run.out,
            "usb:1-1  SN-0001  programmed and verified\n"
            "1 adapter programmed; the image holds SN-0002 for the next one\n");
  EXPECT_NE(run.err.find("program: Device EEPROM Programmed successfully, Please remove this device and connect next "
                         "device to program.\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ImageSerial(image_), "SN-0002");
}

// A record whose write never completed (no line feed) does not count, and the next
// run cuts it off before it appends.
TEST_F(ZevtoolProgram, AnIncompleteLastRecordIsCutOffAndDoesNotCount) {
  const std::string whole = "{\"serial\":\"SN-0009\",\"result\":\"ok\"}\n";
  std::ofstream(records_) << whole << "{\"serial\":\"SN-0001\",\"result\":\"ok\"";
  const LineRun run = RunOnLine(*state_, Args({"--count", "1"}));
  ASSERT_EQ(run.exit, kExitSuccess) << run.out << run.err;
  EXPECT_NE(run.err.find("the records' last line was incomplete"), std::string::npos) << run.err;
  EXPECT_EQ(SerialOn(state_->eeprom[0]), "SN-0001") << run.err;
  const std::vector<std::string> lines = FileLines(records_);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0] + "\n", whole);
  const std::optional<JsonValue> record = ParseJsonDocument(lines[1]);
  ASSERT_TRUE(record) << lines[1];
  EXPECT_EQ(record->String("serial"), "SN-0001");
}

// An adapter that does not complete is recorded as such, and the image keeps its
// serial number for the next adapter.
struct FailedUnit {
  std::string name;
  std::optional<KillPoint> stop;
  bool stuckEepromDataBit;
  int exit;
  std::string error;
  std::string result;
  std::string failure;
};
void PrintTo(const FailedUnit& unit, std::ostream* out) { *out << unit.name; }

class ZevtoolProgramFailures : public ZevtoolProgram, public ::testing::WithParamInterface<FailedUnit> {};

TEST_P(ZevtoolProgramFailures, AreRecordedAndIssueNothing) {
  const LineRun run = RunOnLine(*state_, Args({"--json"}), GetParam().stop, GetParam().stuckEepromDataBit);
  EXPECT_EQ(run.exit, GetParam().exit) << run.out << run.err;
  const std::optional<JsonValue> document = ParseJsonDocument(run.out);
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->String("error"), GetParam().error);
  EXPECT_EQ(document->Number("programmed"), 0);
  EXPECT_EQ(ImageSerial(image_), "SN-0001");
  const std::vector<std::string> lines = FileLines(records_);
  ASSERT_EQ(lines.size(), 1u);
  const std::optional<JsonValue> record = ParseJsonDocument(lines[0]);
  ASSERT_TRUE(record) << lines[0];
  EXPECT_EQ(record->String("serial"), "SN-0001");
  EXPECT_EQ(record->String("result"), GetParam().result);
  EXPECT_EQ(record->String("failure"), GetParam().failure);
  EXPECT_NE(record->String("imageSha256"), record->String("readBackSha256"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolProgramFailures,
    ::testing::Values(
        FailedUnit{"VerificationMismatch", std::nullopt, true, kExitVerifyMismatch,
                   "the adapter at sim:0: Failed to program the device: Failed to verify EEPROM contents. Try again",
                   "failed", "Failed to program the device: Failed to verify EEPROM contents. Try again"},
        FailedUnit{"CtrlCWhileWriting", KillPoint{"program: 50%", 1, false}, false, kExitInterrupted,
                   "interrupted (the adapter at sim:0 is not programmed)", "interrupted", "interrupted"}),
    [](const auto& info) { return info.param.name; });

// Refused before anything is written: the image, the records and the adapter stay
// as they were.
struct BadProgram {
  std::string name;
  std::vector<std::string> args;  // after "program"; {image}, {records} and {dir} are filled in
  int exit;
  std::string error;
  std::string records;  // the records file's content before the run ("" none)
};
void PrintTo(const BadProgram& bad, std::ostream* out) { *out << bad.name; }

class ZevtoolProgramRefusals : public ZevtoolProgram, public ::testing::WithParamInterface<BadProgram> {};

TEST_P(ZevtoolProgramRefusals, NothingIsWritten) {
  dir_.Write("blank.bin", std::vector<uint8_t>(kPartSize, 0xFF));
  if (!GetParam().records.empty()) {
    std::ofstream(records_) << GetParam().records;
  }
  auto filled = [&](std::string text) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{image}", image_}, {"{records}", records_},
                                     {"{dir}", dir_.path().string()}}) {
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  };
  std::vector<std::string> args = {"--json", "program"};
  for (const std::string& arg : GetParam().args) args.push_back(filled(arg));
  const std::vector<uint8_t> imageBefore = ReadFileBytes(image_);
  const LineRun run = RunOnLine(*state_, args);
  EXPECT_EQ(run.exit, GetParam().exit) << run.out << run.err;
  const std::optional<JsonValue> document = ParseJsonDocument(run.out);
  ASSERT_TRUE(document) << run.out;
  EXPECT_EQ(document->String("error"), filled(GetParam().error));
  EXPECT_EQ(ReadFileBytes(image_), imageBefore);
  if (GetParam().records.empty()) {
    EXPECT_FALSE(std::filesystem::exists(records_));
  } else {
    const std::vector<uint8_t> after = ReadFileBytes(records_);
    EXPECT_EQ(std::string(after.begin(), after.end()), GetParam().records);
  }
  EXPECT_EQ(SerialOn(state_->eeprom[0]), "(none)");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}),
            GetParam().records.empty() ? 2 : 3) << "no file left behind";
}

const std::string kMaxDone =
    "{\"time\":\"2026-01-01T00:00:00+00:00\",\"serial\":\"SN-0001\",\"port\":\"usb:1-1\",\"result\":\"ok\"}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ZevtoolProgramRefusals,
    ::testing::Values(
        BadProgram{"MissingImage", {"{dir}/none.bin", "--serial-max", "SN-00FF"}, kExitFailed,
                   "cannot read {dir}/none.bin: No such file or directory", ""},
        BadProgram{"ImageWithoutSerialField", {"{dir}/blank.bin", "--serial-max", "SN-00FF"}, kExitFailed,
                   "{dir}/blank.bin: Incorrect serial number string in specified binary file. Please select different "
                   "binary file and re-try.",
                   ""},
        BadProgram{"RecordsInAMissingFolder", {"{image}", "--serial-max", "SN-00FF", "--records", "{dir}/no/r.jsonl"},
                   kExitFailed, "records file {dir}/no/r.jsonl: the folder {dir}/no does not exist", ""},
        BadProgram{"SerialLongerThanTheField", {"{image}", "--serial-max", "SN-000FF", "--serial", "SN-00001"},
                   kExitUsage,
                   "'Current Serial Number' and 'Maximum Serial Number' can have at most 7 characters, the length of "
                   "the serial number in the binary file.",
                   ""},
        BadProgram{"OtherSeries", {"{image}", "--serial-max", "sn-00FF"}, kExitUsage,
                   "'Maximum Serial Number' and 'Current Serial Number' must be in same series. It should be either "
                   "in series ' SN-' or 'sn- '.",
                   ""},
        BadProgram{"MaximumBelowCurrent", {"{image}", "--serial-max", "SN-0000"}, kExitUsage,
                   "'Maximum Serial Number' must be greater than 'Current Serial Number'", ""},
        BadProgram{"NoNumericPart", {"{image}", "--serial", "Board7X", "--serial-max", "Board7X"}, kExitUsage,
                   "Can not generate next serial number in this series, Still wish to continue? (not here: every "
                   "adapter must get a serial number of its own)",
                   ""},
        BadProgram{"SeriesAlreadyDone", {"{image}", "--serial-max", "SN-0001", "--records", "{records}"}, kExitFailed,
                   "Already programmed maximum possible devices in this series. Please adjust 'Maximum Serial Number'",
                   kMaxDone},
        BadProgram{"IncrementZero", {"{image}", "--serial-max", "SN-00FF", "--increment", "0"}, kExitUsage,
                   "--increment takes 1 to 10, not '0'", ""},
        BadProgram{"IncrementEleven", {"{image}", "--serial-max", "SN-00FF", "--increment", "11"}, kExitUsage,
                   "--increment takes 1 to 10, not '11'", ""},
        BadProgram{"CountZero", {"{image}", "--serial-max", "SN-00FF", "--count", "0"}, kExitUsage,
                   "--count takes a number of adapters from 1, not '0'", ""},
        BadProgram{"CountNotANumber", {"{image}", "--serial-max", "SN-00FF", "--count", "many"}, kExitUsage,
                   "--count takes a number of adapters from 1, not 'many'", ""},
        BadProgram{"NoMaximum", {"{image}"}, kExitUsage,
                   "program needs --serial-max TEXT, the last serial number of the series", ""},
        BadProgram{"UnknownOption", {"{image}", "--serial-max", "SN-00FF", "--serial-min", "SN-0000"}, kExitUsage,
                   "unknown option '--serial-min'", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zev::testing
