#include "ui/corrections_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ntrip/corrections.h"
#include "ntrip/corrections_settings.h"
#include "ui/palette.h"

namespace {

constexpr int table_rows_shown = 6;

QString km(double metres) {
  return QString::asprintf("%.1f km", metres / 1000.0);
}

// "2.1 kB/s  1005 ×12  1077 ×120 ...  base 1.2 km away  age 0.8 s"
QString stream_text(const corrections_t& c) {
  if (c.stats().bytes() == 0) return {};
  QString text = QString::asprintf("%.1f kB/s", static_cast<double>(c.bytes_per_s()) / 1000.0);
  for (const auto& [type, count] : c.stats().types())
    text += QString::asprintf("  %u ×%llu", static_cast<unsigned>(type), static_cast<unsigned long long>(count.count));
  if (c.stats().bad_frames() > 0)
    text += QString::asprintf("  bad %llu", static_cast<unsigned long long>(c.stats().bad_frames()));
  if (const auto d = c.base_distance_m()) text += "  base " + km(*d) + " away";
  return text + "\n" + QString::fromStdString(c.rtk_status());
}

}  // namespace

corrections_view_t::corrections_view_t(corrections_t& corrections, corrections_settings_t& settings, QWidget* parent)
    : QGroupBox(tr("Corrections (NTRIP)"), parent),
      corrections_(corrections),
      settings_(settings),
      redraw_(this, [this] { refresh(); }),
      address_(new QLineEdit),
      history_(new QToolButton),
      connect_(new QPushButton(tr("Connect"))),
      disconnect_(new QPushButton(tr("Disconnect"))),
      gga_(new QCheckBox(tr("Send my position every 10 s (network mountpoints)"))),
      table_button_(new QPushButton(tr("Source table"))),
      table_(new QTreeWidget),
      status_(new QLabel),
      details_(new QLabel) {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  address_->setPlaceholderText("ntrip://user:password@caster:2101/MOUNT");
  address_->setClearButtonEnabled(true);
  history_->setText(tr("history"));
  history_->setPopupMode(QToolButton::InstantPopup);
  history_->setMenu(new QMenu(history_));
  row->addWidget(address_, 1);
  row->addWidget(history_);
  row->addWidget(connect_);
  row->addWidget(disconnect_);
  layout->addLayout(row);
  auto* options = new QHBoxLayout;
  options->addWidget(gga_, 1);
  options->addWidget(table_button_);
  layout->addLayout(options);
  table_->setHeaderLabels({tr("Mountpoint"), tr("Place"), tr("Format, carrier, systems, distance")});
  table_->setRootIsDecorated(false);
  table_->setMaximumHeight(table_->fontMetrics().height() * (table_rows_shown + 2));
  table_->header()->setStretchLastSection(true);
  table_->hide();
  layout->addWidget(table_);
  status_->setTextFormat(Qt::PlainText);
  details_->setTextFormat(Qt::PlainText);
  details_->setWordWrap(true);
  layout->addWidget(status_);
  layout->addWidget(details_);

  if (!settings_.history->empty()) address_->setText(QString::fromStdString(settings_.history->front().url()));
  gga_->setChecked(settings_.send_gga);
  fill_history();

  QObject::connect(connect_, &QPushButton::clicked, this, [this] { connect_typed(); });
  QObject::connect(address_, &QLineEdit::returnPressed, this, [this] { connect_typed(); });
  QObject::connect(disconnect_, &QPushButton::clicked, this, [this] { corrections_.disconnect(); });
  QObject::connect(table_button_, &QPushButton::clicked, this, [this] {
    const auto parsed = parse_ntrip_url(address_->text().trimmed().toStdString(), false);
    if (!parsed.address) {
      problem_ = QString::fromStdString("The source table " + parsed.error);
      refresh();
      return;
    }
    problem_.clear();
    table_->show();
    corrections_.fetch_table(*parsed.address);
  });
  QObject::connect(table_, &QTreeWidget::itemActivated, this,
                   [this](QTreeWidgetItem* item) { pick(table_->indexOfTopLevelItem(item)); });
  redraw_.watch(corrections_);
  redraw_.watch(settings_);
  refresh();
}

bool corrections_view_t::connect_typed() {
  const auto parsed = parse_ntrip_url(address_->text().trimmed().toStdString(), true);
  if (!parsed.address) {
    problem_ = QString::fromStdString("The corrections source " + parsed.error);
    refresh();
    return false;
  }
  problem_.clear();
  settings_.remember(*parsed.address, gga_->isChecked());
  fill_history();
  corrections_.connect(*parsed.address, gga_->isChecked());
  return true;
}

void corrections_view_t::pick(int row) {
  if (row < 0 || row >= static_cast<int>(corrections_.table->size())) return;
  const auto& entry = (*corrections_.table)[static_cast<std::size_t>(row)];
  auto address = parse_ntrip_url(address_->text().trimmed().toStdString(), false).address;
  if (!address) address = corrections_.address();
  address->mountpoint = entry.mountpoint;
  address_->setText(QString::fromStdString(address->url()));
  gga_->setChecked(entry.nmea);
}

void corrections_view_t::fill_history() {
  auto* menu = history_->menu();
  menu->clear();
  for (const auto& a : *settings_.history) {
    const auto url = QString::fromStdString(a.url());
    menu->addAction(QString::fromStdString(a.text()), this, [this, url] { address_->setText(url); });
  }
  history_->setEnabled(!settings_.history->empty());
}

void corrections_view_t::refresh() {
  const auto theme = palette();
  // A source started elsewhere (the command line) shows its address.
  if (address_->text().isEmpty() && corrections_.enabled())
    address_->setText(QString::fromStdString(corrections_.address().url()));
  const bool failed = !problem_.isEmpty();
  status_->setText(failed ? problem_ : QString::fromStdString(corrections_.status));
  set_text_colour(*status_, colour_of(failed ? colour_t::red : corrections_.status_colour.get(), theme));
  const auto stream = stream_text(corrections_);
  const auto table_status = QString::fromStdString(corrections_.table_status);
  details_->setText(table_->isVisible() && !table_status.isEmpty() ? table_status + "\n" + stream : stream);
  disconnect_->setEnabled(corrections_.enabled());

  const auto& entries = *corrections_.table;
  if (table_->topLevelItemCount() != static_cast<int>(entries.size()) ||
      (!entries.empty() && table_->topLevelItem(0)->text(0).toStdString() != entries.front().mountpoint)) {
    table_->clear();
    for (const auto& e : entries) {
      table_->addTopLevelItem(
          new QTreeWidgetItem({QString::fromStdString(e.mountpoint), QString::fromStdString(e.identifier),
                               QString::fromStdString(entry_summary(e))}));
    }
  }
}
