#include "app/info.h"
#include "app/progress.h"
#include "ui_info.h"

#include "protocol/vcommand.h"
#include "protocol/vmodeminfo.h"
#include "vocabulary/vmodemcommands.h"

#include <QClipboard>
#include <QGuiApplication>

Info::Info(VChannel *channel, Progress *progress, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::frmInfo)
    , m_channel(channel)
    , m_progress(progress)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    ui->lblStatus->clear();
    ui->txtInfo->clear();

    m_labels.insert(QStringLiteral("HARD"), tr("Hardware ID"));
    m_labels.insert(QStringLiteral("SOFT"), tr("Software ID"));
    m_labels.insert(QStringLiteral("TYPE"), tr("Device Model"));
    m_labels.insert(QStringLiteral("CELL"), tr("Network Technology"));
    m_labels.insert(QStringLiteral("CGMM"), tr("Module Type"));
    m_labels.insert(QStringLiteral("CGMR"), tr("Module Software ID"));
    m_labels.insert(QStringLiteral("IMEI"), tr("IMEI"));
    m_labels.insert(QStringLiteral("IMSI"), tr("IMSI"));
    m_labels.insert(QStringLiteral("CCID"), tr("CCID"));
    m_labels.insert(QStringLiteral("OPER"), tr("Operator"));
    m_labels.insert(QStringLiteral("SYGN"), tr("Signal Quality"));
    m_labels.insert(QStringLiteral("TIME"), tr("Date/Time"));

    refresh();
}

Info::~Info() = default;

void Info::refresh()
{
    auto *command = new VCommand(VModemCommands::commandTemplate(VModemCommands::Command::Info), tr("Info"),
                                 m_channel, m_progress, this);
    command->multiLine = true;
    if (command->run()) {
        showInfo(command->lines);
        ui->lblStatus->setText(tr("Done"));
    } else {
        // The previous answer stays readable.
        ui->lblStatus->setText(tr("Error: ") + command->errorText());
    }
}

namespace {
constexpr int LabelWidth = 33;
} // namespace

void Info::showInfo(const QStringList &lines)
{
    QString text;
    for (const VModemInfo::Item &item : VModemInfo::parse(lines)) {
        const QString &code = item.code;
        const QString &value = item.value;
        const QString label = m_labels.value(code, code).toString();
        // Padded by characters, not bytes, so Cyrillic labels line up too.
        text += label.leftJustified(LabelWidth) + value + QLatin1String("\r\n");
    }
    ui->txtInfo->setPlainText(text);
}

void Info::on_btnRefresh_clicked()
{
    refresh();
}

void Info::on_btnCopy_clicked()
{
    QGuiApplication::clipboard()->setText(ui->txtInfo->toPlainText(), QClipboard::Clipboard);
}
