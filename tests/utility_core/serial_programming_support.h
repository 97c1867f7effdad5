#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ZEVUtility/core/serial_programmer.h"
#include "ZEVUtility/rules/serial_field.h"
#include "ZEVUtility/rules/utf16.h"
#include "device/eeprom/eeprom_image_builder.h"

namespace zev::utility {

// The EEPROM page as production programming sees it: the status text, the log, the
// edit "Current Serial Number", the results and dialog requests, answers from a queue
// (sub-code 1: No when none is queued). Thread-safe: the programming thread calls it.
class FakeSerialPage final : public SerialProgrammingPage {
 public:
  void Report(const OperationReport& report) override {
    std::lock_guard lock(mutex);
    status = report.status + status;
    log.push_back(report.log);
  }
  void ShowCurrentSerial(const std::u16string& text) override {
    std::lock_guard lock(mutex);
    currentSerial = text;
  }
  void OperationDone(uint32_t result) override {
    std::lock_guard lock(mutex);
    results.push_back(result);
  }
  PromptAnswer DialogRequest(uint32_t subCode, const std::u16string& lastProgrammed) override {
    std::lock_guard lock(mutex);
    dialogs.push_back(subCode);
    if (subCode == 1) questionsAbout.push_back(lastProgrammed);
    if (subCode != 1 || answers.empty()) return subCode == 1 ? PromptAnswer::No : PromptAnswer::Ok;
    const PromptAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void DeviceCheckMessage(std::u16string_view text) override {
    std::lock_guard lock(mutex);
    checkMessages.emplace_back(text);
  }

  std::mutex mutex;
  std::u16string status;
  std::vector<std::u16string> log;
  std::u16string currentSerial;
  std::vector<uint32_t> results;
  std::vector<uint32_t> dialogs;
  std::vector<std::u16string> questionsAbout;
  std::vector<PromptAnswer> answers;
  std::vector<std::u16string> checkMessages;
};

// A production image as the toolset builds it, with `serial` in its field.
inline std::vector<uint8_t> ProductionImage(const std::string& serial) {
  std::vector<uint8_t> image;
  std::string error;
  BuildEepromImage(ProductionImageFields(serial), 512, &image, &error);
  return image;
}

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The serial number in the field of an EEPROM or file content, as UTF-8 ("" without one).
inline std::string SerialIn(std::span<const uint8_t> bytes) {
  const std::optional<std::u16string> serial = SerialOnDevice(bytes);
  return serial ? ToUtf8(*serial) : std::string();
}

}  // namespace zev::utility
