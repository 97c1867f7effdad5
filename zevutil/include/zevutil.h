/* zevutil: the ZEV USB display adapter library.
 *
 * Every export returns a ZEV_STATUS (0 success, negative failure; the three DRAM
 * tests report their positive pass codes) except ZEVGetMemSize and ZEVLibDeInit.
 * Call ZEVLibInit once after loading the library; the library supports one adapter
 * and one caller at a time. */
#ifndef ZEVUTIL_H
#define ZEVUTIL_H

#include <stdint.h>

#include "device/core/zev_types.h" /* ZEV_STATUS codes, DramTestResult, MemoryParams, HdmiAudioSettings */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(ZEVUTIL_BUILDING)
#define ZEV_API __declspec(dllexport)
#elif defined(_WIN32)
#define ZEV_API __declspec(dllimport)
#else
#define ZEV_API __attribute__((visibility("default")))
#endif

/* Lifecycle. */
ZEV_API ZEV_STATUS ZEVLibInit(void);
ZEV_API ZEV_STATUS ZEVLibDeInit(void); /* always 0 */

/* Memory. */
ZEV_API ZEV_STATUS ZEVSetMemSize(uint32_t highestAddress);
ZEV_API uint32_t ZEVGetMemSize(void);
ZEV_API ZEV_STATUS ZEVSetODTnFrequency(uint32_t freqIndex, uint32_t odtIndex);
ZEV_API ZEV_STATUS ZEVGetODTnFrequency(MemoryParams* params);
ZEV_API ZEV_STATUS ZEVDRAMWrite(const uint8_t* data, uint32_t offset, uint32_t length, uint8_t mode);
ZEV_API ZEV_STATUS ZEVDRAMRead(uint8_t* buffer, uint32_t offset, uint32_t length);
ZEV_API DramTestResult ZEVVerifyFullDRAM(void);
ZEV_API DramTestResult ZEVMemoryDataLinesTest(void);
ZEV_API DramTestResult ZEVMemoryAddressLinesTest(void);

/* EEPROM (128, 256 or 512 bytes). Reads and writes measure the part first, which
 * writes and restores three of its bytes, and refuse ranges outside it
 * (ZEV_INVALID_EEPROM_ADD, ZEV_EEPROM_OUT_OF_BOUND). A write succeeds only when every
 * byte read back matches; otherwise ZEV_LIB_FAILURE, and the bytes written stay. */
ZEV_API ZEV_STATUS ZEVLibWriteEEprom(const uint8_t* data, uint32_t offset, uint32_t length);
ZEV_API ZEV_STATUS ZEVLibReadEeprom(uint8_t* buffer, uint32_t offset, uint32_t length);
ZEV_API ZEV_STATUS ZEVLibEraseEeprom(void);
ZEV_API ZEV_STATUS ZEVCalcEepromSize(uint32_t* size);

/* Display, drawing, HDMI and reset. */
ZEV_API ZEV_STATUS ZEVPreferedResolution(uint32_t* resolution); /* [0] height, [1] width, [2] refresh */
ZEV_API ZEV_STATUS ZEVInitGE(uint32_t height, uint32_t width, uint32_t refresh);
ZEV_API ZEV_STATUS ZEVDrawRect(int32_t colour, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
ZEV_API ZEV_STATUS ZEVDrawPic(const char* path);
ZEV_API ZEV_STATUS ZEVHdmiPhyEnable(const HdmiAudioSettings* settings);
ZEV_API ZEV_STATUS ZEVHdmiPhyDisable(void);
ZEV_API ZEV_STATUS ZEVResetDevice(void); /* ZEV_DEV_COM_FAIL only when no connection is open */

#ifdef __cplusplus
}
#endif

#endif /* ZEVUTIL_H */
