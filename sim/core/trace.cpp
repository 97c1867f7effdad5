/*
 * Keeps the adapter's transfer trace. Record bumps the counter for the event's kind, writes the
 * formatted line to the stream if one is set, and keeps the event only while recording is on.
 * Guest errors are counted per kind and streamed, but never stored as events. Writes and
 * ReadAddresses filter the stored events, so they see nothing that arrived while recording was off
 * or before the last Clear. Format turns one event into a line, labelling register addresses
 * through RegisterLabel.
 */
#include "sim/core/trace.h"

#include <cinttypes>

#include "device/chip/registers.h"

namespace zev::sim {
namespace {

// "NAME(0xADDR)"; an HDMI core register by its number, "HDMI_CORE[0xNNN](0xADDR)"; an
// address without a name as "0xADDR".
std::string RegisterLabel(const TraceEvent& event) {
  // snprintf truncates an over-long name to fit 64 bytes rather than overflowing the buffer.
  char label[64];
  if (event.name != nullptr) {
    std::snprintf(label, sizeof label, "%s(0x%04X)", event.name, event.address);
  } else if (event.address >= HDMI_CORE_BASE && event.address <= HDMI_CORE_END && event.address % 4 == 0) {
    std::snprintf(label, sizeof label, "HDMI_CORE[0x%03X](0x%04X)", (event.address - HDMI_CORE_BASE) / 4,
                  event.address);
  } else {
    std::snprintf(label, sizeof label, "0x%04X", event.address);
  }
  return label;
}

}  // namespace

void Trace::Record(TraceEvent event) {
  switch (event.kind) {
    case TraceEvent::Kind::RegRead:
      ++counters_.regReads;
      break;
    case TraceEvent::Kind::RegWrite:
      ++counters_.regWrites;
      break;
    case TraceEvent::Kind::Bulk:
      ++counters_.bulkTransfers;
      // bulkBytes adds the packet's full length, not the at most kBulkHeadBytes kept in head.
      counters_.bulkBytes += event.length;
      break;
    case TraceEvent::Kind::Control:
      ++counters_.controlRequests;
      break;
    case TraceEvent::Kind::Failed:
      ++counters_.failedTransfers;
      break;
  }
  // The undecoded flag is counted on top of the kind's counter, so an undecoded read raises both
  // regReads and undecodedAccesses.
  if (event.undecoded) ++counters_.undecodedAccesses;
  if (file_ != nullptr) {
    const std::string line = Format(event);
    std::fprintf(file_, "%s\n", line.c_str());
    // Flushing each line lets a reader of the stream see every event as soon as it is recorded.
    std::fflush(file_);
  }
  // The event is moved only here, after Format has read it for the stream.
  if (recording_) events_.push_back(std::move(event));
}

void Trace::RecordGuestError(const GuestError& error) {
  ++counters_.guestErrors[error.kind];
  if (file_ != nullptr) {
    std::fprintf(file_, "guest error: %s\n", error.text.c_str());
    std::fflush(file_);
  }
}

void Trace::Clear() {
  events_.clear();
  // Zeroes every counter, guest error counts included, but leaves the recording switch and the
  // stream file as they are.
  counters_ = {};
}

std::vector<std::pair<uint16_t, uint32_t>> Trace::Writes(uint16_t from, uint16_t to) const {
  std::vector<std::pair<uint16_t, uint32_t>> writes;
  for (const auto& event : events_) {
    // Both bounds are inclusive; the defaults cover every 16-bit address.
    if (event.kind == TraceEvent::Kind::RegWrite && event.address >= from && event.address <= to) {
      writes.emplace_back(event.address, event.value);
    }
  }
  return writes;
}

std::vector<uint16_t> Trace::ReadAddresses() const {
  std::vector<uint16_t> reads;
  for (const auto& event : events_) {
    if (event.kind == TraceEvent::Kind::RegRead) reads.push_back(event.address);
  }
  return reads;
}

std::string Trace::Format(const TraceEvent& event) {
  char line[160];
  switch (event.kind) {
    case TraceEvent::Kind::RegRead:
      std::snprintf(line, sizeof line, "R %s = %08X%s", RegisterLabel(event).c_str(), event.value,
                    event.undecoded ? " (undecoded)" : "");
      break;
    case TraceEvent::Kind::RegWrite:
      std::snprintf(line, sizeof line, "W %s = %08X%s", RegisterLabel(event).c_str(), event.value,
                    event.undecoded ? " (undecoded)" : "");
      break;
    case TraceEvent::Kind::Bulk: {
      std::string head;
      // Prints at most 16 head bytes, though up to kBulkHeadBytes are kept.
      for (size_t i = 0; i < event.head.size() && i < 16; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", event.head[i]);
        head += byte;
      }
      std::snprintf(line, sizeof line, "B %" PRIu32 " bytes:%s", event.length, head.c_str());
      break;
    }
    case TraceEvent::Kind::Control:
      // Splits value back into bmRequestType (high byte) and bRequest (low byte); wValue travels
      // in address.
      std::snprintf(line, sizeof line, "C %02X %02X value %04X", event.value >> 8, event.value & 0xFF,
                    event.address);
      break;
    case TraceEvent::Kind::Failed:
      std::snprintf(line, sizeof line, "F %04X (transfer failed)", event.address);
      break;
  }
  return line;
}

}  // namespace zev::sim
