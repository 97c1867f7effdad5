#pragma once

#include "ZEVUtility/app/property_page.h"

namespace zev::utility {

// The Audio page (tab 3, dialog 149), 541 × 333 dialog units, made when its tab is first shown.
class AudioOperations final : public PropertyPage {
 public:
  explicit AudioOperations(UtilityShell& shell) : PropertyPage(shell, QStringLiteral("Audio Operations"), 541, 333) {}

 protected:
  // The page's controls, worker thread and timers are made here.
  void Create() override {}
};

}  // namespace zev::utility
