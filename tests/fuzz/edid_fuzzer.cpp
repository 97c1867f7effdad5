// EDID decoding: every detailed timing descriptor of every block, as the library turns
// the monitor's preferred one into a mode, and the mode looked up in the mode table as
// a mode set does. The decoded mode must be consistent in itself.
// Seeds: data/edid/*.bin
#include <algorithm>
#include <cstdint>
#include <span>

#include "device/core/lib_context.h"
#include "device/video/edid/edid.h"
#include "device/video/display/mode_table.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zev::CapturingDiagSink diag;
  static zev::LibContext ctx(zev::Variant::Library, nullptr, &diag);
  const std::span<const uint8_t> edid(data, size);

  // Too short or missing: refused, nothing decoded.
  FUZZ_CHECK(zev::EdidParseDetailedTiming(ctx, edid.first(std::min<size_t>(size, zev::kEdidDescriptorSize - 1))) ==
             -1);

  for (size_t block = 0; block + zev::kEdidBlockSize <= size; block += zev::kEdidBlockSize) {
    for (size_t at = zev::kEdidPreferredTimingOffset; at + zev::kEdidDescriptorSize <= zev::kEdidBlockSize;
         at += zev::kEdidDescriptorSize) {
      FUZZ_CHECK(zev::EdidParseDetailedTiming(ctx, edid.subspan(block + at)) == 0);
      const zev::DmtMode& m = ctx.connection.edidTiming;
      FUZZ_CHECK(m.dwHTotal == m.dwWidth + m.dwHBlankWidth && m.dwVTotal == m.dwHeight + m.dwVBlankWidth);
      FUZZ_CHECK(m.dwHBlankStart == m.dwWidth && m.dwVBlankStart == m.dwHeight);
      FUZZ_CHECK(m.dwHSyncStart >= m.dwHBlankStart && m.dwVSyncStart >= m.dwVBlankStart);
      FUZZ_CHECK(m.dwPixClk % 10000 == 0 && m.bSyncPol1 <= 1 && m.bSyncPol2 <= 1);
      // The refresh is the frame rate rounded down.
      const uint64_t frame = uint64_t{m.dwHTotal} * m.dwVTotal;
      if (frame == 0) {
        FUZZ_CHECK(m.dwRefresh == 0);
      } else {
        FUZZ_CHECK(uint64_t{m.dwRefresh} * frame <= m.dwPixClk && (uint64_t{m.dwRefresh} + 1) * frame > m.dwPixClk);
      }
      const uint32_t row = zev::DmtFindMode(m.dwWidth, m.dwHeight, m.dwRefresh);
      const auto table = zev::DmtModeTable();
      FUZZ_CHECK(row <= table.size());
      if (row < table.size()) {
        FUZZ_CHECK(table[row].dwWidth == m.dwWidth && table[row].dwHeight == m.dwHeight &&
                   table[row].dwRefresh == m.dwRefresh);
      }
    }
  }
  return 0;
}
