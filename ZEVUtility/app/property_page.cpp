/*
 * Sizes the page from dialog units measured on its font, and builds its controls only on the first
 * EnsureCreated call.
 */
#include "ZEVUtility/app/property_page.h"

#include "ZEVUtility/app/dialog_layout.h"

namespace zev::utility {

PropertyPage::PropertyPage(UtilityShell& shell, QString caption, int widthUnits, int heightUnits)
    : shell_(shell), caption_(std::move(caption)), units_(UnitsOf(font())) {
  pageSize_ = QSize(units_.X(widthUnits), units_.Y(heightUnits));
  setAccessibleName(caption_);
}

void PropertyPage::EnsureCreated() {
  if (created_) return;
  // The flag is set before Create, so a nested EnsureCreated during creation returns at once.
  created_ = true;
  Create();
}

}  // namespace zev::utility
