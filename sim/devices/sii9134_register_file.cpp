/*
 * Models the SiI9134's registers as one flat byte array covering both pages. A write is counted
 * overall and per packet area, and then stored unless the register is read-only. Reads return the
 * stored byte, except for the S/PDIF rate code and the three CTS bytes, which are computed on each
 * read from the env_ callbacks, the stored N and the audio mode. Packet and PacketWrites return
 * the bytes and the write count of a packet area, addressed by its first register.
 */
#include "sim/devices/sii9134_register_file.h"

#include <stdexcept>

#include "device/video/hdmi/sii9134_registers.h"

namespace zev::sim {
namespace {

constexpr uint8_t kAudioOn = 1u << 0;
constexpr uint8_t kSpdifInput = 1u << 1;
constexpr uint8_t kI2sInput = 1u << 4;
constexpr uint8_t kSpdifNoSignal = 1;

// These are registers numbered up to SII9134_REV, the DDC status, the hardware S/PDIF rate and the
// CTS value bytes; a write to them is still counted but not stored.
bool IsReadOnly(uint32_t reg) {
  return reg <= SII9134_REV || reg == SII9134_DDC_STS || reg == SII9134_HW_SPDIF_FS ||
         (reg >= SII9134_CTS_HVAL1 && reg <= SII9134_CTS_HVAL3);
}

// Index of the packet area holding `reg`, or -1.
int PacketArea(uint32_t reg) {
  // Three areas, each starting 0x40 past the previous one from SII9134_AVI_INFOFRAME and
  // kPacketBytes long.
  for (int i = 0; i < 3; ++i) {
    const uint32_t first = SII9134_AVI_INFOFRAME + 0x40u * static_cast<uint32_t>(i);
    if (reg >= first && reg < first + Sii9134RegisterFile::kPacketBytes) return i;
  }
  return -1;
}

// Index of the packet area that starts at `first`, or -1.
int PacketStart(uint32_t first) {
  // Accepts only an area's first register; a register inside an area gives -1.
  const int area = PacketArea(first);
  return area >= 0 && first == SII9134_AVI_INFOFRAME + 0x40u * static_cast<uint32_t>(area) ? area : -1;
}

// A missing callback reads as 0, which Cts, InputRateHz and HwSpdifFsCode treat as no signal.
uint64_t Call(const std::function<uint64_t()>& f) { return f ? f() : 0; }
uint32_t Call(const std::function<uint32_t()>& f) { return f ? f() : 0; }

}  // namespace

Sii9134RegisterFile::Sii9134RegisterFile(Identity identity) : identity_(identity) { Reset(); }

void Sii9134RegisterFile::Reset() {
  // Zeroes every byte and both write counters, then restores the identity bytes given to the
  // constructor.
  bytes_.fill(0);
  bytes_[SII9134_VID_LO] = identity_.vidLo;
  bytes_[SII9134_VID_HI] = identity_.vidHi;
  bytes_[SII9134_DID_LO] = identity_.didLo;
  bytes_[SII9134_DID_HI] = identity_.didHi;
  bytes_[SII9134_REV] = identity_.rev;
  packetWrites_.fill(0);
  writes_ = 0;
}

uint8_t Sii9134RegisterFile::Read(uint32_t reg) const {
  // Numbers out of range throw instead of wrapping.
  if (reg >= kRegisters) throw std::out_of_range("SiI9134 register number");
  switch (reg) {
    case SII9134_HW_SPDIF_FS:
      return HwSpdifFsCode();
    case SII9134_CTS_HVAL1:
      return static_cast<uint8_t>(Cts());
    case SII9134_CTS_HVAL2:
      return static_cast<uint8_t>(Cts() >> 8);
    case SII9134_CTS_HVAL3:
      // CTS is 20 bits: the first two bytes carry bits 0 to 15 and the third only bits 16 to 19.
      return static_cast<uint8_t>((Cts() >> 16) & 0x0F);
    default:
      return bytes_[reg];
  }
}

void Sii9134RegisterFile::Write(uint32_t reg, uint8_t value) {
  if (reg >= kRegisters) throw std::out_of_range("SiI9134 register number");
  ++writes_;
  if (const int area = PacketArea(reg); area >= 0) ++packetWrites_[static_cast<size_t>(area)];
  if (!IsReadOnly(reg)) bytes_[reg] = value;
}

bool Sii9134RegisterFile::PoweredUp() const { return (bytes_[SII9134_SYS_CTRL1] & 1) != 0; }

bool Sii9134RegisterFile::AudioEnabled() const { return (bytes_[SII9134_AUD_MODE] & kAudioOn) != 0; }

Sii9134RegisterFile::AudioInput Sii9134RegisterFile::Input() const {
  const uint8_t mode = bytes_[SII9134_AUD_MODE];
  // S/PDIF wins when both input bits are set.
  if ((mode & kSpdifInput) != 0) return AudioInput::Spdif;
  if ((mode & kI2sInput) != 0) return AudioInput::I2s;
  return AudioInput::None;
}

uint32_t Sii9134RegisterFile::N() const {
  // N has the same 20-bit layout, low byte first: bytes 0x00, 0x18, 0x00 give 6144.
  return bytes_[SII9134_N_SVAL1] | bytes_[SII9134_N_SVAL2] << 8 | (bytes_[SII9134_N_SVAL3] & 0x0F) << 16;
}

uint32_t Sii9134RegisterFile::MclkCode() const { return bytes_[SII9134_MCLK_RATIO]; }

uint32_t Sii9134RegisterFile::InputRateHz() const {
  switch (Input()) {
    case AudioInput::Spdif:
      return Call(env_.spdifRateHz);
    case AudioInput::I2s:
      return Call(env_.i2sRateHz);
    case AudioInput::None:
      break;
  }
  return 0;
}

uint32_t Sii9134RegisterFile::Cts() const {
  const uint64_t fs = InputRateHz();
  const uint64_t tmds = Call(env_.tmdsClockHz);
  if (!AudioEnabled() || fs == 0 || tmds == 0) return 0;
  // CTS = TMDS clock × N / (128 × fs), kept to 20 bits: 148,500,000 Hz with N 6144 at 48,000 Hz
  // gives 148,500,000 × 6144 / 6,144,000 = 148,500.
  return static_cast<uint32_t>((tmds * N() / (128 * fs)) & 0xFFFFF);
}

uint8_t Sii9134RegisterFile::HwSpdifFsCode() const {
  // Any rate not listed, including 0 from a missing callback, reads as the no-signal code.
  switch (Call(env_.spdifRateHz)) {
    case 44100:
      return 0;
    case 48000:
      return 2;
    case 32000:
      return 3;
    case 88200:
      return 8;
    case 96000:
      return 0xA;
    case 176400:
      return 0xC;
    case 192000:
      return 0xE;
    default:
      return kSpdifNoSignal;
  }
}

bool Sii9134RegisterFile::AviInfoFrameSent() const { return (bytes_[SII9134_PB_CTRL1] & 0x01) != 0; }

bool Sii9134RegisterFile::AudioInfoFrameSent() const { return (bytes_[SII9134_PB_CTRL1] & 0x10) != 0; }

std::array<uint8_t, Sii9134RegisterFile::kPacketBytes> Sii9134RegisterFile::Packet(uint32_t first) const {
  if (PacketStart(first) < 0) throw std::out_of_range("not the start of a packet area");
  std::array<uint8_t, kPacketBytes> packet{};
  // Copied from the stored bytes, so the packet shows the last writes whether or not sending is
  // enabled.
  for (uint32_t i = 0; i < kPacketBytes; ++i) packet[i] = bytes_[first + i];
  return packet;
}

uint64_t Sii9134RegisterFile::PacketWrites(uint32_t first) const {
  const int area = PacketStart(first);
  if (area < 0) throw std::out_of_range("not the start of a packet area");
  return packetWrites_[static_cast<size_t>(area)];
}

}  // namespace zev::sim
