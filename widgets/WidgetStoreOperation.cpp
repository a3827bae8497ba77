#include "widgets/WidgetStoreOperation.h"

#include "foundation/Logging.h"
#include "foundation/Prompter.h"

namespace kivotra {

void ShowOperationError(const OperationError &error)
{
    if (dynamic_cast<const InputRefused *>(&error)) {
        prompt().message(error.message(), Prompter::Kind::Warning);
        return;
    }
    if (error.detail().isEmpty())
        qCWarning(lcStore).noquote() << "operation failed:" << error.message();
    else
        qCWarning(lcStore).noquote() << "operation failed:" << error.message() << "/" << error.detail();
    prompt().message(error.message(), Prompter::Kind::Error);
}

} // namespace kivotra
