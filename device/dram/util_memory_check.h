#pragma once

#include <cstdint>

#include "device/core/operation_progress.h"
#include "device/dram/dram_bulk.h"
#include "device/usb/usb_device.h"

namespace zev {

// Results of UtilMemoryCheck.
enum class MemoryCheckResult : int {
  Mismatch = 0,
  Passed = 1,
  Stopped = 2,
  HardwareFailure = 3,
};

struct MemoryCheckRequest {
  int32_t freqIndex = 4;  // GfxChangeSysClk index 1..4
  uint32_t odt = 0;       // DDR2 ODT selection: 0 off, 1 75 ohm, 2 150 ohm
  bool fullMode = false;  // every word instead of one per address line
  // Full mode: one progress step whenever the address is a multiple of this many
  // bytes (0: none).
  uint32_t progressStepBytes = 0;
  // Words that may read back wrong before the check ends: the page stops at the first,
  // a memory tester reads on to name a few more (0 counts as 1).
  uint32_t mismatchLimit = 1;
  DramFillRoutine fill = DramBulkFill;
};

struct MemoryCheckOutcome {
  MemoryCheckResult result = MemoryCheckResult::HardwareFailure;
  int32_t failAddress = -1;  // the first word that read back wrong
  int32_t failPin = -1;      // quick mode: the pin that address probes
};

// The utility's check of the first 32 MB at one clock and termination: bring-up, two
// fills (0, then 0x0123456789ABCDEF), then the pattern read back at one address per
// address line (quick) or at every word (full). A read that fails is retried after a
// fresh bring-up, so a transfer failure is never taken for a memory fault.
//
// What the page sees, through `progress` (called on the check's thread):
//   Begin     the steps of the whole check: 5 per fill, then one per quick-mode word or
//             one per full-mode progress step (MemoryCheckSteps)
//   Advance   5 after each fill, then 1 per quick-mode word or per full-mode step
//   Step      "Memory(from 0x00000000 to 0x..)checked successfully" after each word
//             that matched
//   At        full mode: the address just verified
//   Warning   "Graphics Enginge Stalled after writing data to the device" whenever a
//             fill reports the engine stalled
//   Mismatch  each word that read back wrong (address, expected and actual word, pin in
//             quick mode), up to the request's limit; the limit's word ends the check
//   StopRequested  polled after each word; true ends the check with Stopped, or with
//             Mismatch when a word has already read back wrong.
MemoryCheckOutcome UtilMemoryCheck(UsbDevice* dev, const MemoryCheckRequest& request, OperationProgress& progress);

// The steps UtilMemoryCheck announces with Begin for `request`.
uint64_t MemoryCheckSteps(const MemoryCheckRequest& request);

}  // namespace zev
