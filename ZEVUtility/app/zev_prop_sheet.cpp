/*
 * Builds the main window's tab widget from the four operation pages and passes each tab change on
 * to the shell. The EEPROM page is created in the constructor, and every other page is created
 * when its tab is first shown, so only created pages get the restore notice. The tab index the
 * shell receives is the page's place in pages_, which matches the order of the tabs.
 */
#include "ZEVUtility/app/zev_prop_sheet.h"

#include "ZEVUtility/app/audio_operations.h"
#include "ZEVUtility/app/dram_operations.h"
#include "ZEVUtility/app/edid_operations.h"
#include "ZEVUtility/app/eeprom_operations.h"

namespace zev::utility {

CZEVPropSheet::CZEVPropSheet(UtilityShell& shell, QWidget* parent) : QTabWidget(parent), shell_(shell) {
  setAccessibleName(QStringLiteral("ZEV Application"));
  pages_ = {new EEPROMOperations(shell), new EDIDOperations(shell), new DRAMOperations(shell),
            new AudioOperations(shell)};
  for (PropertyPage* page : pages_) addTab(page, page->caption());
  // Adding the first tab makes it current before the connection below exists, so PageChanged never
  // sees index 0 at start and the EEPROM page is created here instead.
  pages_[kEepromPage]->EnsureCreated();
  connect(this, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

EEPROMOperations* CZEVPropSheet::eepromPage() const { return static_cast<EEPROMOperations*>(pages_[kEepromPage]); }
EDIDOperations* CZEVPropSheet::displayPage() const { return static_cast<EDIDOperations*>(pages_[kDisplayPage]); }
DRAMOperations* CZEVPropSheet::dramPage() const { return static_cast<DRAMOperations*>(pages_[kDramPage]); }
AudioOperations* CZEVPropSheet::audioPage() const { return static_cast<AudioOperations*>(pages_[kAudioPage]); }

void CZEVPropSheet::NotifyWindowRestored() {
  for (PropertyPage* page : pages_) {
    if (page->created()) page->OnWindowRestored();
  }
}

void CZEVPropSheet::PageChanged(int index) {
  // QTabWidget reports -1 when no tab is current, and any index outside the four pages is ignored.
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  PropertyPage* shown = pages_[static_cast<size_t>(index)];
  shown->EnsureCreated();
  // The page is created before the shell hears of the change, and its activation is handed to the
  // shell as a callback rather than called here.
  shell_.PageChanged(static_cast<uint32_t>(index), [shown] { shown->OnActivated(); });
}

}  // namespace zev::utility
