/*
 * Hands database calls to one long-lived thread by posting them to an object that lives there, and
 * waits for each either in a nested event loop or by blocking.
 */
#include "app/inventoryworker.h"

#include <QEventLoop>

InventoryWorker::InventoryWorker(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("inventory window"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

InventoryWorker::~InventoryWorker()
{
    m_thread.quit();
    m_thread.wait();
}

bool InventoryWorker::run(const std::function<bool()> &call)
{
    if (m_busy)
        return false;
    m_busy = true;
    bool result = false;
    QEventLoop loop;
    // Queued, so a call that ends before exec() starts still stops the loop: the quit waits as an
    // event until the loop runs.
    connect(this, &InventoryWorker::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        m_context,
        [this, &call, &result] {
            result = call();
            emit finished();
        },
        Qt::QueuedConnection);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_busy = false;
    return result;
}

void InventoryWorker::runBlocking(const std::function<void()> &call)
{
    QMetaObject::invokeMethod(
        m_context, [&call] { call(); }, Qt::BlockingQueuedConnection);
}
