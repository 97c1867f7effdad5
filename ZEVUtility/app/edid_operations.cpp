/*
 * Builds the Display page's widgets and serves as the view of a DisplayPageCore. Create lays out
 * the group boxes and controls, records each control and each single-shot timer under its numeric
 * id, and then makes the core; only when the core's Create succeeds is a DisplayWorker started,
 * sharing that core. User actions reach the core only after it reports ready, and the core drives
 * the widgets back through the DisplayPageView methods, which look up controls by id. Timer
 * expiries, tab switches and repaints are passed on to the core, and a window restore is passed on
 * to the worker.
 */
#include "ZEVUtility/app/edid_operations.h"

#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/rules/rectangle_colours.h"

namespace zev::utility {
namespace {

// The EDID box shows the report's CR LF line ends as plain line breaks.
QString BoxLines(std::u16string_view text) { return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

EDIDOperations::EDIDOperations(UtilityShell& shell)
    : PropertyPage(shell, QStringLiteral("Display Operations"), 538, 337) {}

EDIDOperations::~EDIDOperations() {
  // The worker hands its events to the page; it ends before the widgets go.
  worker_.reset();
}

// An unknown id gives null; the view methods below cast the result without checking, so every id
// they receive has to name a control of the expected type.
QWidget* EDIDOperations::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

QTimer* EDIDOperations::timer(int id) const {
  const auto found = timers_.find(id);
  return found == timers_.end() ? nullptr : found->second;
}

// Each placed control is recorded under its id, and a second control with the same id replaces the
// first in the map.
template <typename Widget>
Widget* EDIDOperations::Add(Widget* widget, int id, const QString& name, int x, int y, int width, int height) {
  Place(widget, units(), x, y, width, height);
  Identify(widget, id, name);
  controls_[id] = widget;
  return widget;
}

void EDIDOperations::AddGroup(const QString& caption, int x, int y, int width, int height) {
  auto* group = new QGroupBox(caption, this);
  Place(group, units(), x, y, width, height);
  Identify(group, 0, caption);
}

// Each timer fires once, 10 ms after it is started, and hands its id to the core; starting a timer
// that is already running pushes it back. The null check covers the stretch before the core is
// made.
void EDIDOperations::AddTimer(int id) {
  auto* timer = new QTimer(this);
  timer->setObjectName(QString::number(id));
  timer->setSingleShot(true);
  timer->setInterval(10);
  connect(timer, &QTimer::timeout, this, [this, id] {
    if (core_) core_->OnTimer(id);
  });
  timers_[id] = timer;
}

void EDIDOperations::BuildControls() {
  // Group boxes first, so the controls lie on top of them.
  AddGroup(QStringLiteral("Picture In Current Display"), 30, 8, 230, 177);
  AddGroup(QStringLiteral("EDID and Other Info"), 270, 7, 237, 134);
  AddGroup(QStringLiteral("Preferred Timing"), 274, 143, 231, 42);
  AddGroup(QStringLiteral("EDID Control"), 30, 197, 475, 133);
  AddGroup(QStringLiteral("Draw Rectangle"), 37, 202, 214, 95);
  AddGroup(QStringLiteral("Display Picture"), 267, 203, 227, 47);
  AddGroup(QStringLiteral("Monitor Ctrl"), 267, 253, 226, 43);

  // The preview is kept apart from the map as well, for ShowPreview.
  preview_ = Add(new PreviewArea(this), kPreviewArea, QStringLiteral("Picture In Current Display"), 39, 21, 212, 147);
  Add(new Lamp(LampColour::Red, this), kMonitorLamp, QStringLiteral("Monitor Status"), 39, 171, 20, 11);
  Add(new QLabel(QStringLiteral("Monitor Status"), this), kMonitorStatusText, QStringLiteral("Monitor Status"), 64,
      172, 81, 8);
  Add(new Lamp(LampColour::Red, this), kAdapterLamp, QStringLiteral("ZEV Device Status"), 149, 171, 20, 11);
  Add(new QLabel(QStringLiteral("ZEV Device Status"), this), kAdapterStatusText, QStringLiteral("ZEV Device Status"),
      174, 172, 80, 8);

  auto* edidBox = Add(new QPlainTextEdit(this), kEdidBox, QStringLiteral("EDID and Other Info"), 282, 19, 211, 114);
  edidBox->setReadOnly(true);
  edidBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edidBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* timings = Add(new QComboBox(this), kTimingList, QStringLiteral("Preferred Timing"), 281, 160, 214, 30);
  // The 30 units given above cover the open list, so the closed box is held at Qt's own height.
  timings->setFixedHeight(timings->sizeHint().height());
  // core_ is set right after BuildControls returns, so it exists before any user action can reach
  // a handler; every handler also waits for ready().
  connect(timings, &QComboBox::currentIndexChanged, this, [this] { if (core_->ready()) core_->OnTimingChanged(); });

  auto* selectRectangle = Add(new QCheckBox(QStringLiteral("Select Rectangle"), this), kSelectRectangle,
                              QStringLiteral("Select Rectangle"), 45, 219, 69, 10);
  connect(selectRectangle, &QCheckBox::clicked, this, [this](bool ticked) { if (core_->ready()) core_->OnSelectRectangle(ticked); });
  Add(new QLabel(QStringLiteral("Color:"), this), kColourLabel, QStringLiteral("Color:"), 166, 217, 20, 8);
  auto* colours = Add(new QComboBox(this), kColourList, QStringLiteral("Color:"), 194, 214, 48, 30);
  colours->setFixedHeight(colours->sizeHint().height());
  for (const RectangleColour& colour : kRectangleColours) colours->addItem(ToQString(colour.name));
  // No signal is connected to the colour list.
  colours->setCurrentIndex(static_cast<int>(kInitialColourIndex));

  // The boxes take digits (and the blanks the page puts around its numbers) when typed.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), this);
  // Label and box places for the four number fields: the label's x, y and width, then the box's;
  // labels are 8 units high and boxes 14.
  const struct {
    int label, box;
    const char* caption;
    int lx, ly, lw, bx, by, bw;
  } boxes[] = {
      {kHeightLabel, kHeightBox, "Height:", 164, 237, 24, 194, 235, 48},
      {kWidthLabel, kWidthBox, "Width:", 164, 256, 22, 194, 254, 48},
      {kXLabel, kXBox, "X:", 42, 258, 8, 52, 255, 29},
      {kYLabel, kYBox, "Y:", 88, 258, 8, 99, 255, 29},
  };
  for (const auto& b : boxes) {
    const QString caption = QString::fromLatin1(b.caption);
    Add(new QLabel(caption, this), b.label, caption, b.lx, b.ly, b.lw, 8);
    // The same validator serves all four boxes.
    Add(new QLineEdit(this), b.box, caption, b.bx, b.by, b.bw, 14)->setValidator(digits);
  }
  auto* note = new QLabel(QStringLiteral("Note : In case of rectangle GUI will display last drawn filled rectangle in "
                                         "entire image display area in Top - Left"),
                          this);
  note->setWordWrap(true);
  // The note has no id and is not recorded in the map.
  Place(note, units(), 42, 276, 206, 17);
  Identify(note, 0, note->text());

  auto* selectPicture = Add(new QCheckBox(QStringLiteral("Select Picture"), this), kSelectPicture,
                            QStringLiteral("Select Picture"), 418, 211, 64, 10);
  connect(selectPicture, &QCheckBox::clicked, this, [this](bool ticked) { if (core_->ready()) core_->OnSelectPicture(ticked); });
  auto* pictures = Add(new QComboBox(this), kPictureList, QStringLiteral("Display Picture"), 283, 228, 114, 30);
  pictures->setFixedHeight(pictures->sizeHint().height());
  connect(pictures, &QComboBox::currentIndexChanged, this, [this] { if (core_->ready()) core_->OnPictureChanged(); });
  auto* browse = Add(new QPushButton(QStringLiteral("Browse Image"), this), kBrowseImage,
                     QStringLiteral("Browse Image"), 416, 227, 67, 14);
  connect(browse, &QPushButton::clicked, this, [this] { if (core_->ready()) core_->OnBrowseImage(); });
  auto* scan = Add(new QPushButton(QStringLiteral("Scan Monitor"), this), kScanMonitor, QStringLiteral("Scan Monitor"),
                   316, 269, 122, 18);
  connect(scan, &QPushButton::clicked, this, [this] { if (core_->ready()) core_->OnScanMonitor(); });
  auto* start = Add(new QPushButton(QStringLiteral("Start Operation"), this), kStartOperation,
                    QStringLiteral("Start Operation"), 79, 300, 122, 18);
  connect(start, &QPushButton::clicked, this, [this] { if (core_->ready()) core_->OnStart(); });
  auto* stop = Add(new QPushButton(QStringLiteral("Stop Operation"), this), kStopOperation,
                   QStringLiteral("Stop Operation"), 317, 300, 122, 18);
  connect(stop, &QPushButton::clicked, this, [this] { if (core_->ready()) core_->OnStop(); });

  // Both timers are single-shot, and whether the redraw timer is running also decides whether
  // paintEvent asks for a repaint.
  AddTimer(kFirstPreviewTimer);
  AddTimer(kRedrawTimer);
  // The page is already on screen when its controls are made.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

void EDIDOperations::Create() {
  BuildControls();
  // The core is shared because the worker holds it too; it reaches the page through its
  // DisplayPageView side.
  core_ = std::make_shared<DisplayPageCore>(shell(), static_cast<DisplayPageView&>(*this));
  if (!core_->Create()) return;  // two adapters: the page stays inert
  // worker_ stays null on an inert page, so OnWindowRestored then does nothing.
  worker_ = std::make_unique<DisplayWorker>(shell(), core_);
  worker_->Start();
}

void EDIDOperations::OnActivated() {
  // The core exists on an inert page as well, so it still gets this call.
  if (core_) core_->OnRepaint();
}

void EDIDOperations::OnWindowRestored() {
  // A restore is queued to the worker as kDisplayRedraw rather than handled here.
  if (worker_) worker_->Post(kDisplayRedraw);
}

void EDIDOperations::paintEvent(QPaintEvent* event) {
  PropertyPage::paintEvent(event);
  // A repaint is skipped while the redraw timer is pending, because the core hears from that timer
  // when it expires. core_ is set only after BuildControls, so the redraw timer is always
  // registered by then.
  if (core_ && !timers_.at(kRedrawTimer)->isActive()) core_->OnRepaint();
}

// --- DisplayPageView -------------------------------------------------------------

void EDIDOperations::SetLamp(int lamp, bool green, std::u16string_view text) {
  // Only the monitor lamp has its own label; any other lamp id writes the adapter's label.
  static_cast<Lamp*>(control(lamp))->SetColour(green ? LampColour::Green : LampColour::Red);
  auto* label = static_cast<QLabel*>(control(lamp == kMonitorLamp ? kMonitorStatusText : kAdapterStatusText));
  label->setText(ToQString(text));
  // The accessible name follows the text, so a screen reader says the current status.
  label->setAccessibleName(ToQString(text));
}

void EDIDOperations::SetEdidBox(std::u16string_view text) {
  static_cast<QPlainTextEdit*>(control(kEdidBox))->setPlainText(BoxLines(text));
}

void EDIDOperations::SetList(int list, const std::vector<std::u16string>& entries, int selected) {
  auto* box = static_cast<QComboBox*>(control(list));
  // Signals are blocked while the list is refilled, so the clearing and the new selection never
  // reach the core as a user's change.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::u16string& entry : entries) box->addItem(ToQString(entry));
  // An index out of range, such as -1, or 5 for a four-entry list, leaves no entry selected.
  box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
}

// -1 when nothing is selected.
int EDIDOperations::SelectedIndex(int list) { return static_cast<QComboBox*>(control(list))->currentIndex(); }

void EDIDOperations::SetPictureTooltip(std::u16string_view path) { control(kPictureList)->setToolTip(ToQString(path)); }

// The text comes back as typed, blanks included.
std::u16string EDIDOperations::BoxText(int box) { return ToU16(static_cast<QLineEdit*>(control(box))->text()); }

void EDIDOperations::SetBoxText(int box, std::u16string_view text) {
  static_cast<QLineEdit*>(control(box))->setText(ToQString(text));
}

bool EDIDOperations::Ticked(int checkBox) { return static_cast<QCheckBox*>(control(checkBox))->isChecked(); }

void EDIDOperations::SetTicked(int checkBox, bool ticked) {
  static_cast<QCheckBox*>(control(checkBox))->setChecked(ticked);
}

void EDIDOperations::SetEnabled(int id, bool enabled) {
  // Unlike the other setters, this one ignores an id that names no control.
  if (QWidget* widget = control(id)) widget->setEnabled(enabled);
}

void EDIDOperations::ShowPreview(const RgbPicture& picture, bool scaled) { preview_->Show(picture, scaled); }

// at() throws for an id AddTimer never made; only kFirstPreviewTimer and kRedrawTimer exist.
void EDIDOperations::StartTimer(int id) { timers_.at(id)->start(); }

}  // namespace zev::utility
