/*
 * Turns posted log requests into window entries and file entries on one writer thread. Senders
 * only queue a Request. Handle stamps each entry with the clock's time and a module tag, and shows
 * it in the LogView. Only after the view accepts it is the entry appended to the LogFile, and the
 * current folder is asked for only when a rollover needs it.
 */
#include "ZEVUtility/core/operation_log.h"

#include <cstdio>
#include <new>

#include "ZEVUtility/core/start_folder.h"
#include "ZEVUtility/rules/utf16.h"

namespace zev::utility {

std::u16string_view LogModuleTag(uint8_t module) {
  switch (module) {
    case kLogEeprom:
      return u"[EEPROM] ";
    case kLogDisplay:
      return u"[DISPLAY] ";
    case kLogDram:
      return u"[DRAM] ";
    case kLogAudio:
      return u"[AUDIO] ";
    default:
      return u"  ";
  }
}

std::u16string LogStamp(const LocalTime& time) {
  char stamp[64];
  // No zero padding: 9:05:03.007 gives "TIME STAMP[9:5:3:7]:".
  std::snprintf(stamp, sizeof stamp, "TIME STAMP[%i:%i:%i:%i]:", time.hour, time.minute, time.second,
                time.millisecond);
  return FromUtf8(stamp);
}

OperationLog::OperationLog(LogView& view, Options options)
    : view_(view),
      options_(std::move(options)),
      file_(options_.reporter),
      writer_("log writer", [this](Request& request, WorkerStop& stop) { Handle(request, stop); }) {
  if (!options_.currentFolder) options_.currentFolder = ReadCurrentFolder;
}

void OperationLog::SelectFile(std::string_view startFolder) { file_.Select(startFolder, options_.clock->Now()); }

void OperationLog::Start() { writer_.Start(); }

void OperationLog::PostLogMessage(std::u16string text, uint8_t module) {
  // Post can throw bad_alloc when it allocates space for the request; the entry is then dropped
  // instead of passing the error to the caller.
  try {
    writer_.Post(Request{Command::Entry, module, std::move(text)});
  } catch (const std::bad_alloc&) {
    // No memory for the record: the entry is dropped, the sender goes on.
  }
}

void OperationLog::PostExitButton(bool enable) {
  try {
    writer_.Post(Request{Command::ExitButton, static_cast<uint8_t>(enable ? 1 : 0), {}});
  } catch (const std::bad_alloc&) {
  }
}

void OperationLog::Handle(Request& request, WorkerStop& stop) {
  if (request.command == Command::ExitButton) {
    // Any value other than 1 disables the button.
    view_.EnableExit(request.module == 1, stop.Token());
    return;
  }
  const LocalTime now = options_.clock->Now();
  const std::u16string_view tag = LogModuleTag(request.module);
  const std::u16string stamp = LogStamp(now);
  std::u16string entry;
  entry.reserve(tag.size() + stamp.size() + request.text.size());
  entry.append(tag).append(stamp).append(request.text);
  // The window is updated before the file, and a stop while showing skips the file write too.
  if (!view_.ShowEntry(entry, stop.Token())) return;  // stopped: the program is closing
  if (!file_.on()) return;
  std::u16string head;
  // In the file each entry is a CRLF, then tag and stamp, then another CRLF, with the text after
  // it on a line of its own.
  head.append(u"\r\n").append(tag).append(stamp).append(u"\r\n");
  file_.Append(head, request.text, now, options_.currentFolder);
}

}  // namespace zev::utility
