#include "widgets/WidgetStoreOperation.h"

#include "foundation/Logging.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "store/StoreConnection.h"
#include "store/Transaction.h"

namespace kivotra {

void ReopenStoreIfLost()
{
    ReopenIfLost(Store());
}

void ShowOperationError(const OperationError &error)
{
    if (dynamic_cast<const InputRefused *>(&error)) {
        prompt().message(error.message(), Prompter::Kind::Warning);
        return;
    }
    // Whichever statement found the lost connection, the operator learns that
    // the server went, not the driver's words for it.
    QString text = error.message().trimmed();
    if (dynamic_cast<const StoreError *>(&error) && !dynamic_cast<const CommitOutcomeUnknown *>(&error))
        if (const std::optional<QString> lost = LostConnectionText(Store()))
            text = *lost;
    if (text.isEmpty())
        text = QStringLiteral("작업을 마치지 못했습니다. 자세한 내용은 기록 파일(Kivotra.log)에 있습니다.");
    const QString logged = error.message().isEmpty() ? text : error.message();
    if (error.detail().isEmpty())
        qCWarning(lcStore).noquote() << "operation failed:" << logged;
    else
        qCWarning(lcStore).noquote() << "operation failed:" << logged << "/" << error.detail();
    prompt().message(text, Prompter::Kind::Error);
}

} // namespace kivotra
