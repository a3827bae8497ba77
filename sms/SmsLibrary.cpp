#include "sms/SmsLibrary.h"

#include "sms/SmsResult.h"
#include "sms/SmsWait.h"
#include "text/Cp949.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <cstring>

namespace kivotra {

namespace {

// The one thread every library call runs on. A provider's library may block
// for seconds on its network; the windows keep painting meanwhile.
QObject *callContext()
{
    static QThread *thread = nullptr;
    static QObject *context = nullptr;
    // Created on the first call that gets this far, so a process that never calls the library has
    // no extra thread.
    if (!thread) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("SmsLibrary"));
        context = new QObject;
        context->moveToThread(thread);
        thread->start();
        // Runs as the application object goes away. The thread must have finished before its
        // context is deleted, since a QObject may not be deleted while its thread could still be
        // delivering events to it.
        qAddPostRoutine([] {
            thread->quit();
            thread->wait();
            delete context;
            delete thread;
            thread = nullptr;
            context = nullptr;
        });
    }
    return context;
}

// A NUL-terminated code page 949 copy of the text: the library gets bytes of
// its own, never a view into ours.
QByteArray arg(const QString &text)
{
    return toCp949(text);
}

// The text in an output buffer, up to its first NUL and never past its size.
QString fromBuffer(const char *buffer, size_t size)
{
    return fromCp949(QByteArray(buffer, qsizetype(strnlen(buffer, size))));
}

} // namespace

SmsLibrary &SmsLibrary::instance()
{
    static SmsLibrary library;
    return library;
}

bool SmsLibrary::load(const QString &absolutePath)
{
    // Comes before the path is checked, so a failed load also drops the library loaded earlier.
    unload();
    m_error.clear();
    const QFileInfo file(absolutePath);
    if (!file.isAbsolute() || !file.isFile()) {
        m_error = QStringLiteral("%1: 파일이 없습니다.").arg(absolutePath);
        return false;
    }
    m_library.setFileName(file.absoluteFilePath());
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    // Only the first missing name is kept as the error; the later lookups still run.
    const auto resolve = [this](auto &pointer, const char *name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(m_library.resolve(name));
        if (!pointer && m_error.isEmpty())
            m_error = QStringLiteral("%1: %2 이(가) 없습니다.").arg(m_library.fileName(), QLatin1String(name));
    };
    resolve(m_connect, "SMSConnect");
    resolve(m_close, "SMSClose");
    resolve(m_login, "UserLogin");
    resolve(m_cashCheck, "UserCashCheck");
    resolve(m_send, "SMSSend");
    resolve(m_unitSend, "SMSUnitSend");
    // m_error was cleared above, so it is empty only if the six names resolved. unload leaves it
    // alone, and error() can still give the reason.
    if (!m_error.isEmpty()) {
        unload();
        return false;
    }
    return true;
}

void SmsLibrary::unload()
{
    // Cleared first, so isLoaded() turns false and no pointer is left into code being unmapped.
    clearEntryPoints();
    if (m_library.isLoaded())
        m_library.unload();
}

void SmsLibrary::clearEntryPoints()
{
    m_connect = nullptr;
    m_close = nullptr;
    m_login = nullptr;
    m_cashCheck = nullptr;
    m_send = nullptr;
    m_unitSend = nullptr;
}

template <typename F> int SmsLibrary::offThread(F &&call)
{
    // The wait below processes events, so a timer may call in here again; that second call is
    // turned away instead of queued.
    if (!isLoaded() || m_callOut)
        return SmsNotConnected;
    m_callOut = true;
    int result = SmsNotConnected;
    QEventLoop waiting;
    QMetaObject::invokeMethod(
        callContext(),
        [&] {
            result = call();
            // Posted to the loop's own thread: if the call ends before the wait has started, the
            // quit stays queued until the loop runs, where a direct quit would be lost.
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // The lambda holds references to locals of this method and of its caller, so this must not
    // return before the call is done.
    WaitWithoutUserInput(waiting);
    m_callOut = false;
    return result;
}

int SmsLibrary::SMSConnect(int &connection)
{
    int32_t handle = 0;
    const int result = offThread([&] { return m_connect(&handle); });
    // Overwritten on failure too: 0 when the library set no handle.
    connection = handle;
    return result;
}

int SmsLibrary::SMSClose(int connection)
{
    return offThread([&] { return m_close(connection); });
}

int SmsLibrary::UserCashCheck(const QString &userId, SmsAccount &account)
{
    // Named locals keep the bytes alive until the worker is done with the pointers.
    const QByteArray id = arg(userId), code(SmsCustomerCode);
    int32_t balance = 0, unitPrice = 0;
    const int result =
        offThread([&] { return m_cashCheck(id.constData(), code.constData(), 0, &balance, &unitPrice); });
    account = {balance, unitPrice};
    return result;
}

int SmsLibrary::UserLogin(const QString &userId, const QString &password, SmsLoginInfo &info)
{
    const QByteArray id = arg(userId), pw = arg(password);
    // Zeroed, so a login that fills nothing in gives empty texts.
    char name[SmsSenderNameSize] = {}, cb1[SmsCallbackPartSize] = {}, cb2[SmsCallbackPartSize] = {},
         cb3[SmsCallbackPartSize] = {};
    int32_t balance = 0, unitPrice = 0;
    const int result = offThread(
        [&] { return m_login(id.constData(), pw.constData(), name, cb1, cb2, cb3, &balance, &unitPrice); });
    info.SenderName = fromBuffer(name, sizeof name);
    info.Callback = {fromBuffer(cb1, sizeof cb1), fromBuffer(cb2, sizeof cb2), fromBuffer(cb3, sizeof cb3)};
    info.Account = {balance, unitPrice};
    return result;
}

int SmsLibrary::SMSSend(const SmsSendArgs &a, int &balanceAfter)
{
    const QByteArray id = arg(a.UserId), sender = arg(a.SenderName), code(SmsCustomerCode),
                     company(SmsCompanyName), m1 = arg(a.Mobile[0]), m2 = arg(a.Mobile[1]), m3 = arg(a.Mobile[2]),
                     name = arg(a.RecipientName), c1 = arg(a.Callback[0]), c2 = arg(a.Callback[1]),
                     c3 = arg(a.Callback[2]), text = arg(a.Message), date = arg(a.Date), time = arg(a.Time);
    int32_t balance = 0, unused = 0;
    const int result = offThread([&] {
        return m_send(a.Connection, a.ConnectionCount, a.Position, a.Sequence, id.constData(), sender.constData(),
                      code.constData(), company.constData(), m1.constData(), m2.constData(), m3.constData(),
                      name.constData(), c1.constData(), c2.constData(), c3.constData(), text.constData(),
                      date.constData(), time.constData(), &balance, &unused);
    });
    balanceAfter = balance;
    return result;
}

int SmsLibrary::SMSUnitSend(const SmsUnitSendArgs &a)
{
    // Trims the id and the two names, which SMSSend passes as they are.
    const QByteArray id = arg(a.UserId.trimmed()), sender = arg(a.SenderName.trimmed()), code(SmsCustomerCode),
                     company(SmsCompanyName), c1 = arg(a.Callback[0]), c2 = arg(a.Callback[1]),
                     c3 = arg(a.Callback[2]), name = arg(a.RecipientName.trimmed()), m1 = arg(a.Mobile[0]),
                     m2 = arg(a.Mobile[1]), m3 = arg(a.Mobile[2]), text = arg(a.Message);
    return offThread([&] {
        return m_unitSend(id.constData(), sender.constData(), code.constData(), company.constData(),
                          c1.constData(), c2.constData(), c3.constData(), name.constData(), m1.constData(),
                          m2.constData(), m3.constData(), text.constData(), "00000000", "000000", 1);
    });
}

} // namespace kivotra
