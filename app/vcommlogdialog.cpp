#include "app/vcommlogdialog.h"
#include "app/messageboxtexts.h"
#include "app/lastfolder.h"
#include "app/savefiledialog.h"
#include "ui_vcommlogdialog.h"

#include "app/vcommlogview.h"
#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "channels/vprivatefile.h"
#include "settings/vsecretkeys.h"

#include <QClipboard>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTextBrowser>

VCommLogDialog::VCommLogDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::VCommLogDialog)
{
    ui->setupUi(this);
    // The dump lines up only in a fixed-width font, whatever the system
    // substitutes for the form's font family.
    QFont font = ui->textBrowser->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ui->textBrowser->setFont(font);
    ui->textBrowser->setLineWrapMode(QTextEdit::NoWrap);
    fitWholeLines();
    m_log = new VCommLog(this);
    m_log->setSecretKeyTest([](const QByteArray &key) { return VSecretKeys::contains(key); });
    m_view = new VCommLogView(ui->textBrowser, m_log, this);
}

VCommLogDialog::~VCommLogDialog() = default;

// A dump line of sixteen bytes fits at the window's first size, without
// wrapping or cutting its text column: the log and the window grow by what
// the font needs beyond the form's width.
void VCommLogDialog::fitWholeLines()
{
    QTextBrowser *view = ui->textBrowser;
    const QString fullLine = VCommLog::dumpLines(QByteArray(16, 'W'), QByteArray(16, '\0')).value(0);
    const int margins = 2 * int(view->document()->documentMargin()) + 2 * view->frameWidth()
                        + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const int needed = view->fontMetrics().horizontalAdvance(fullLine) + margins;
    const int extra = needed - view->width();
    if (extra <= 0)
        return;
    view->resize(view->width() + extra, view->height());
    resize(width() + extra, height());
}

void VCommLogDialog::changeEvent(QEvent *event)
{
    // Tools > Language in the main window: the texts follow at once.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void VCommLogDialog::on_pushButton_clicked()
{
    m_view->clear();
}

void VCommLogDialog::on_chkTimestamps_toggled(bool checked)
{
    m_view->setShowTimestamps(checked);
}

void VCommLogDialog::on_btnCopy_clicked()
{
    // What the user marked, or else the whole log as the window shows it.
    m_view->flush();
    QString text = ui->textBrowser->textCursor().selectedText();
    if (text.isEmpty())
        text = m_view->text(m_view->showsTimestamps());
    else
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

void VCommLogDialog::on_btnSave_clicked()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suggested = QStringLiteral("brenox-log-%1.txt").arg(now);
    // Saved as .txt however the name is typed.
    const QString path = SaveFileDialog::ask(this, tr("Save Communication Log"),
                                             LastFolder::start(QStringLiteral("logs"), suggested),
                                             {{tr("Text files (*.txt)"), QStringLiteral("txt")}});
    if (path.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("logs"), path);
    saveLog(path);
}

bool VCommLogDialog::saveLog(const QString &path)
{
    // Written whole or not at all (VPrivateFile): a half-written log over
    // an older one would lose both. The text mode's line ends are the
    // platform's, as a text file's.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    VCommLogFile sink(&buffer);
    m_view->replay(&sink);
    QString why;
    const bool ok = VPrivateFile::write(path, buffer.data(), &why);
    if (!ok)
        MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Save Communication Log"),
                              tr("The log could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), why));
    return ok;
}
