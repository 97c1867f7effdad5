#include <algorithm>
#include <vector>

#include "device/dram/dram_tests.h"
#include "device/dram/dram_word.h"

namespace zev {
namespace {

constexpr uint32_t kLowestLine = 3;  // bits 2:0 select a byte within a word
constexpr DramWord kZero{0, 0};
constexpr DramWord kMarker{0x89ABCDEF, 0xA5234567};

uint32_t Line(uint32_t b) { return uint32_t{1} << b; }

// The address as low half, its complement as high half: unique for every line.
DramWord Signature(uint32_t b) { return {Line(b), ~Line(b)}; }

enum class Step { Ok, Mismatch, TransferFailed };

// How a step ended, and the line it names.
struct Outcome {
  Step step = Step::Ok;
  uint32_t line = 0;
};

Step Put(UsbDevice* dev, uint32_t address, DramWord word) {
  return DramWriteWord(dev, address, word) ? Step::Ok : Step::TransferFailed;
}

// `acceptAny`: the word only has to be readable.
Step Expect(UsbDevice* dev, uint32_t address, DramWord expected, bool acceptAny = false) {
  DramWord word;
  if (!DramReadWord(dev, address, &word)) return Step::TransferFailed;
  return acceptAny || word == expected ? Step::Ok : Step::Mismatch;
}

// Line b against its neighbours: zeros at 0, at 2^b with the next line up and with the
// next line down, the marker at 2^b, then everything read back in the same order. The
// highest line has no line above it. For b = 3 the word "below" is 2^3 + 4, which the
// data port addresses as the word at 2^3 itself, so it holds the marker and any value
// passes.
//
// The marker is written last, so a zero word that reads back wrong received it: the
// address the chip drove for 2^b reached that word's cell. The "up" word differs from
// 2^b only in line b + 1 and the "down" word only in line b - 1, so a wrong "up" word
// names line b + 1 and a wrong "down" word line b - 1; a wrong word at 0 or at 2^b names
// line b. A transfer failure names line b, the line being worked on.
Outcome CheckNeighbours(UsbDevice* dev, uint32_t b, bool highest) {
  struct Probe {
    uint32_t address;
    DramWord word;
    uint32_t named;  // the line a wrong read names
    bool anyValue = false;
  };
  std::vector<Probe> probes{{0, kZero, b}};
  if (!highest) probes.push_back({Line(b) | Line(b + 1), kZero, b + 1});
  probes.push_back({Line(b) | Line(b - 1), kZero, b - 1, b == kLowestLine});
  probes.push_back({Line(b), kMarker, b});

  for (const Probe& p : probes) {
    if (Step s = Put(dev, p.address, p.word); s != Step::Ok) return {s, b};
  }
  for (const Probe& p : probes) {
    const Step s = Expect(dev, p.address, p.word, p.anyValue);
    if (s != Step::Ok) return {s, s == Step::Mismatch ? p.named : b};
  }
  return {};
}

}  // namespace

DramTestResult UnsetDramTestResult() {
  return {ZEV_RESULT_UNSET, ZEV_RESULT_UNSET, static_cast<uint32_t>(ZEV_RESULT_UNSET), ZEV_RESULT_UNSET};
}

// A single stuck line never makes two signature words meet (each address has one line
// set, and the fault moves only that line), so only the neighbour pass sees it: line L
// stuck shows as the "up" word of line L - 1, line 3 as the word at 0 in its own round.
// Two shorted lines make their two signature addresses one word, so the read-back of
// the lower line finds the higher line's signature.
DramTestResult DramAddressLineTest(UsbDevice* dev, uint32_t addressBits) {
  DramTestResult result = UnsetDramTestResult();
  const uint32_t end = std::min<uint32_t>(addressBits, 32);
  const auto fail = [&result](Outcome outcome) {
    result.addressLine = static_cast<int32_t>(outcome.line);
    result.status = outcome.step == Step::Mismatch ? ZEV_ADDRESS_LINE_FAIL : ZEV_DEV_COM_FAIL;
    return result;
  };

  for (uint32_t b = kLowestLine; b < end; ++b) {
    if (Step s = Put(dev, Line(b), Signature(b)); s != Step::Ok) return fail({s, b});
  }
  for (uint32_t b = kLowestLine; b < end; ++b) {
    if (Step s = Expect(dev, Line(b), Signature(b)); s != Step::Ok) return fail({s, b});
  }
  for (uint32_t b = kLowestLine; b < end; ++b) {
    if (Outcome o = CheckNeighbours(dev, b, b + 1 == end); o.step != Step::Ok) return fail(o);
  }
  result.status = ZEV_ADDRESS_LINE_PASS;
  return result;
}

}  // namespace zev
