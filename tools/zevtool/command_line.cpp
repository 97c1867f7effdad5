/*
 * Turns zevtool's argument words into an Invocation, or into an error text for the usage message.
 * ParseCommandLine first separates options from words against kOptions, taking "--name=value" or
 * "--name value". It then matches one or two command words against kCommands, checks the argument
 * count, and checks that each non-global option is one the command takes. Only then does it pass
 * the arguments to TakeArguments and the command's own options to TakeOptions. Help and version
 * come before any command check, and --json counts wherever it appears, so even errors come out as
 * JSON.
 */
#include "tools/zevtool/command_line.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string_view>

#include "ZEVUtility/rules/utf16.h"

namespace zev::tool {
namespace {

using utility::AudioList;

// An option and what it takes. Global options apply to every command.
struct OptionInfo {
  std::string_view name;
  // When set, the value is the text after "=" or else the next argument; when clear, an "=" is an
  // error.
  bool takesValue;
  // Global options are accepted with every command and are skipped by the per-command
  // applicability check.
  bool global;
};

// FindOption looks names up here by exact match. A name missing from this table is an unknown
// option, even if a command lists it.
constexpr OptionInfo kOptions[] = {
    {"--json", false, true},   {"--device", true, true},  {"--help", false, true}, {"-h", false, true},
    {"--version", false, true}, {"-o", true, false},       {"--output", true, false}, {"--raw", false, false},
    {"--yes", false, false},   {"--mode", true, false},   {"--source", true, false}, {"--fs", true, false},
    {"--mclk", true, false},   {"--n", true, false},      {"--suppression", true, false},
    {"--serial", true, false}, {"--serial-max", true, false}, {"--increment", true, false},
    {"--records", true, false}, {"--count", true, false},
    {"--full", false, false},  {"--freq", true, false},   {"--odt", true, false},
};

// The words of each Audio page list's entries, in the list's order.
struct AudioOption {
  std::string_view option;
  AudioList list;
  // A word's position in this array is the index passed to Select; empty entries pad the array and
  // end the list.
  std::array<std::string_view, 8> words;
};
// Each word's position is its index in the Audio page list, so "--mclk 384" selects index 3 and
// "--fs auto" index 0.
constexpr AudioOption kAudioOptions[] = {
    {"--source", AudioList::Source, {"i2s0", "i2s1", "spdif"}},
    {"--fs", AudioList::SamplingFrequency, {"auto", "44.1", "48"}},
    {"--mclk", AudioList::Mclk, {"256", "128", "192", "384", "512", "768", "1024", "1152"}},
    {"--n", AudioList::NValue, {"default", "44.1", "48"}},
    {"--suppression", AudioList::Suppression, {"off", "on"}},
};

// The DRAM page's radio groups, in position order.
constexpr std::array<std::string_view, 8> kDramFrequencyWords = {"400", "533", "667", "all"};
// Word positions are cast straight to DramFrequency and DramOdt, so "all" is 3 in both. The arrays
// are padded to 8 so that WordPosition and NotOneOf serve them as well.
constexpr std::array<std::string_view, 8> kDramOdtWords = {"off", "75", "150", "all"};

// The commands: their words, the number of arguments after them and the options
// they take besides the global ones.
struct CommandInfo {
  Command command;
  std::string_view name;
  // The exact number of words after the command name; ParseCommandLine rejects any other count.
  size_t arguments;
  // Unused slots are empty views, and no option name is empty, so they never match.
  std::array<std::string_view, 6> options;
};
// Matched in table order by the first word, then by the second for two-word names; the first match
// wins.
constexpr CommandInfo kCommands[] = {
    {Command::kList, "list", 0, {}},
    {Command::kEepromRead, "eeprom read", 0, {"-o", "--output"}},
    {Command::kEepromWrite, "eeprom write", 1, {}},
    {Command::kEepromErase, "eeprom erase", 0, {}},
    {Command::kEepromSetByte, "eeprom set-byte", 2, {"--yes"}},
    {Command::kEdid, "edid", 0, {"--raw"}},
    {Command::kDrawRect, "draw rect", 5, {"--mode"}},
    {Command::kDrawPicture, "draw picture", 1, {"--mode"}},
    {Command::kHdmiOn, "hdmi on", 0, {"--source", "--fs", "--mclk", "--n", "--suppression"}},
    {Command::kHdmiOff, "hdmi off", 0, {}},
    {Command::kProgram, "program", 1, {"--serial-max", "--serial", "--increment", "--records", "--count"}},
    {Command::kDramCheck, "dram check", 0, {"--full", "--freq", "--odt"}},
    {Command::kHelp, "help", 0, {}},
};

// Returns a pointer into kOptions, or null for an unknown name.
const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// A word is an option only when '-' is followed by something other than a digit, so "-5" and a
// lone "-" stay plain words.
bool LooksLikeOption(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// A decimal number that fits 32 bits; no sign, no blanks.
std::optional<uint32_t> ParseDecimal(std::string_view text) {
  // Ten digits at most keep the 64-bit sum far from overflow (9999999999 at most), and the check
  // below rejects 4294967296 and up.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<int32_t> ParseColour(std::string_view text) {
  static constexpr std::string_view kNames[] = {"red", "green", "blue", "white", "black"};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    // Takes the name or its single digit: "blue" and "2" both give 2. "5" and longer digit strings
    // are refused.
    if (text == kNames[i] || (text.size() == 1 && text[0] == static_cast<char>('0' + i))) {
      return static_cast<int32_t>(i);
    }
  }
  return std::nullopt;
}

// WIDTHxHEIGHT or WIDTHxHEIGHT@HZ.
std::optional<ModeRequest> ParseMode(std::string_view text) {
  // Splits at the first 'x' and looks for '@' only after it. For "1920x1080@60", x=4 and at=9, so
  // the height is the 4 characters "1080" and the refresh is 60. Without '@', the refresh keeps
  // ModeRequest's default; a zero anywhere is refused.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const size_t at = text.find('@', x);
  ModeRequest mode;
  const auto width = ParseDecimal(text.substr(0, x));
  const auto height = ParseDecimal(text.substr(x + 1, at == std::string_view::npos ? std::string_view::npos : at - x - 1));
  if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
  mode.width = *width;
  mode.height = *height;
  if (at != std::string_view::npos) {
    const auto refresh = ParseDecimal(text.substr(at + 1));
    if (!refresh || *refresh == 0) return std::nullopt;
    mode.refresh = *refresh;
  }
  return mode;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The position of `value` among an option's words; none when it is not one of them.
std::optional<size_t> WordPosition(const std::array<std::string_view, 8>& words, std::string_view value) {
  const auto word = std::find(words.begin(), words.end(), value);
  // An empty value is refused outright, since std::find would otherwise match one of the empty
  // padding entries.
  if (value.empty() || word == words.end()) return std::nullopt;
  return static_cast<size_t>(word - words.begin());
}

// "--odt takes one of off, 75, 150, all, not '50'".
std::string NotOneOf(std::string_view option, const std::array<std::string_view, 8>& words, std::string_view value) {
  // Stops at the first empty padding entry, so only real words are listed.
  std::string known;
  for (std::string_view w : words) {
    if (w.empty()) break;
    known += (known.empty() ? "" : ", ") + std::string(w);
  }
  return std::string(option) + " takes one of " + known + ", not " + Quoted(value);
}

// Fills the command's arguments from `words`; an error text when one is wrong.
std::string TakeArguments(Invocation& run, const std::vector<std::string>& words) {
  // The caller has already made `words` hold exactly the command's argument count, so the fixed
  // indices below stay in range.
  switch (run.command) {
    case Command::kEepromWrite:
    case Command::kDrawPicture:
    case Command::kProgram:
      if (words[0].empty()) return "the file name is empty";
      run.file = words[0];
      return {};
    case Command::kEepromSetByte: {
      // The byte edit dialog's rule: both hexadecimal, with or without "0x".
      const utility::ByteEditDecision decision =
          utility::CheckByteEdit(utility::FromUtf8(words[1]), utility::FromUtf8(words[0]));
      if (decision.kind == utility::ByteEditDecision::Kind::kRefuse) {
        return "set-byte ADDR VALUE (hexadecimal): " + utility::ToUtf8(decision.text);
      }
      run.byte = decision.entry;
      // A kAsk decision still stores the entry and keeps its question text in byteQuestion; only
      // kRefuse is an error here.
      if (decision.kind == utility::ByteEditDecision::Kind::kAsk) run.byteQuestion = decision.text;
      return {};
    }
    case Command::kDrawRect: {
      const auto colour = ParseColour(words[0]);
      if (!colour) return "colour must be red, green, blue, white or black (or 0 to 4), not " + Quoted(words[0]);
      run.colour = *colour;
      static constexpr std::string_view kNames[] = {"X", "Y", "WIDTH", "HEIGHT"};
      // The pointers line up with kNames: words[1] to words[4] are X, Y, WIDTH and HEIGHT, after
      // the colour in words[0].
      uint32_t* fields[] = {&run.x, &run.y, &run.width, &run.height};
      for (size_t i = 0; i < 4; ++i) {
        const auto value = ParseDecimal(words[i + 1]);
        if (!value) {
          return std::string(kNames[i]) + " must be a whole number from 0 to 4294967295, not " + Quoted(words[i + 1]);
        }
        *fields[i] = *value;
      }
      return {};
    }
    // Every remaining command takes zero arguments, so there is nothing to fill.
    default:
      return {};
  }
}

// Applies the command's own options.
std::string TakeOptions(Invocation& run, const std::map<std::string, std::string, std::less<>>& options) {
  // The map iterates in name order, not command-line order, so with several bad options the
  // alphabetically first error is reported. -o and --output both set `file`; the caller has
  // already refused giving both.
  for (const auto& [name, value] : options) {
    if (name == "-o" || name == "--output") {
      if (value.empty()) return "the output file name is empty";
      run.file = value;
    } else if (name == "--raw") {
      run.raw = true;
    } else if (name == "--yes") {
      run.yes = true;
    } else if (name == "--serial-max" || name == "--serial") {
      if (value.empty()) return name + " needs a serial number";
      if (name == "--serial") {
        run.serial = value;
      } else {
        run.serialMax = value;
      }
    } else if (name == "--increment") {
      const auto increment = ParseDecimal(value);
      // ParseDecimal has already refused signs and blanks; this bounds the step to 1 to 10.
      if (!increment || *increment < 1 || *increment > 10) return "--increment takes 1 to 10, not " + Quoted(value);
      run.increment = *increment;
    } else if (name == "--count") {
      const auto count = ParseDecimal(value);
      if (!count || *count == 0) return "--count takes a number of adapters from 1, not " + Quoted(value);
      run.count = *count;
    } else if (name == "--records") {
      if (value.empty()) return "the records file name is empty";
      run.records = value;
    } else if (name == "--mode") {
      run.mode = ParseMode(value);
      if (!run.mode) return "--mode takes WIDTHxHEIGHT or WIDTHxHEIGHT@HZ (e.g. 1920x1080@60), not " + Quoted(value);
    } else if (name == "--full") {
      run.fullCheck = true;
    } else if (name == "--freq") {
      const auto position = WordPosition(kDramFrequencyWords, value);
      if (!position) return NotOneOf(name, kDramFrequencyWords, value);
      run.dramFrequency = static_cast<utility::DramFrequency>(*position);
    } else if (name == "--odt") {
      const auto position = WordPosition(kDramOdtWords, value);
      if (!position) return NotOneOf(name, kDramOdtWords, value);
      run.dramOdt = static_cast<utility::DramOdt>(*position);
    } else {
      // Any other name must be an audio option. A name that matches none of them is left alone,
      // since the caller only passes options the command lists.
      for (const AudioOption& audio : kAudioOptions) {
        if (audio.option != name) continue;
        const auto position = WordPosition(audio.words, value);
        if (!position) return NotOneOf(name, audio.words, value);
        run.audio.Select(audio.list, *position);
      }
    }
  }
  return {};
}

// An error result: no invocation, only the text and the JSON flag.
ParsedCommandLine Usage(bool json, std::string error) {
  ParsedCommandLine parsed;
  parsed.json = json;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  std::map<std::string, std::string, std::less<>> options;
  std::vector<std::string> order;  // options as given, for the "does not apply" message
  // --json anywhere counts, also for errors found before it.
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Non-option words are collected in order, wherever they sit among the options; they become
    // the command name and its arguments.
    if (!LooksLikeOption(arg)) {
      words.push_back(arg);
      continue;
    }
    // For "--device=1-2", the name is "--device" and the value "1-2". Without '=', substr with
    // npos takes the whole argument as the name.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionInfo* info = FindOption(name);
    if (info == nullptr) return Usage(json, "unknown option " + Quoted(arg));
    std::string value;
    // A value-taking option consumes the next argument even when that looks like an option:
    // "--device --json" gives the device "--json".
    if (info->takesValue) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return Usage(json, name + " needs a value");
      }
    } else if (equals != std::string::npos) {
      return Usage(json, name + " takes no value");
    }
    // Any repeat is refused. -h and --help are distinct names, though, so both may be given.
    if (options.contains(name)) return Usage(json, name + " is given twice");
    options[name] = value;
    order.push_back(name);
  }
  // Help and version are handled before the command words are looked at, so both work with any or
  // no command; help wins when both are given.
  const bool help = options.contains("--help") || options.contains("-h");
  if (help || options.contains("--version")) {
    ParsedCommandLine parsed;
    parsed.json = json;
    parsed.invocation.emplace();
    parsed.invocation->command = help ? Command::kHelp : Command::kVersion;
    parsed.invocation->name = help ? "help" : "version";
    parsed.invocation->json = json;
    return parsed;
  }
  if (words.empty()) return Usage(json, "no command given (try --help)");

  const CommandInfo* match = nullptr;
  size_t nameWords = 0;
  for (const CommandInfo& info : kCommands) {
    const size_t blank = info.name.find(' ');
    const std::string_view first = info.name.substr(0, blank);
    if (words[0] != first) continue;
    if (blank == std::string_view::npos) {
      match = &info;
      nameWords = 1;
      break;
    }
    if (words.size() > 1 && words[1] == info.name.substr(blank + 1)) {
      match = &info;
      nameWords = 2;
      break;
    }
  }
  if (match == nullptr) {
    // For the four group words, a missing or wrong subcommand gets its own message. Two words are
    // present in the second branch, because the first returned when there was only one.
    const bool group = words[0] == "eeprom" || words[0] == "draw" || words[0] == "hdmi" || words[0] == "dram";
    if (group && words.size() == 1) return Usage(json, Quoted(words[0]) + " needs a subcommand (try --help)");
    if (group) return Usage(json, "unknown command " + Quoted(words[0] + " " + words[1]) + " (try --help)");
    return Usage(json, "unknown command " + Quoted(words[0]) + " (try --help)");
  }

  Invocation run;
  run.command = match->command;
  run.name = std::string(match->name);
  run.json = json;
  if (auto device = options.find("--device"); device != options.end()) {
    // An empty --device value, as in "--device=", is refused here rather than left to fail at
    // adapter choice.
    if (device->second.empty()) return Usage(json, "--device needs a port path (see 'zevtool list')");
    run.device = device->second;
  }
  // The one or two name words are skipped; everything after them is the command's arguments.
  std::vector<std::string> arguments(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
  if (arguments.size() != match->arguments) {
    return Usage(json, run.name + " takes " + std::to_string(match->arguments) + " argument" +
                           (match->arguments == 1 ? "" : "s") + ", not " + std::to_string(arguments.size()) +
                           " (try --help)");
  }
  std::map<std::string, std::string, std::less<>> own;
  // Walking `order` makes the first inapplicable option reported the first one given. FindOption
  // cannot return null here, because every name was found while splitting.
  for (const std::string& name : order) {
    if (FindOption(name)->global) continue;
    if (std::find(match->options.begin(), match->options.end(), name) == match->options.end()) {
      return Usage(json, "option " + name + " does not apply to '" + run.name + "'");
    }
    own[name] = options[name];
  }
  if (own.contains("-o") && own.contains("--output")) return Usage(json, "-o and --output name the same file");
  if (std::string error = TakeArguments(run, arguments); !error.empty()) return Usage(json, error);
  if (std::string error = TakeOptions(run, own); !error.empty()) return Usage(json, error);
  // --serial-max is checked only after the options have been applied, since any of them can fail
  // first with its own message.
  if (run.command == Command::kProgram && run.serialMax.empty()) {
    return Usage(json, "program needs --serial-max TEXT, the last serial number of the series");
  }
  if (run.command == Command::kHelp) run.name = "help";

  ParsedCommandLine parsed;
  parsed.json = json;
  parsed.invocation = std::move(run);
  return parsed;
}

}  // namespace zev::tool
