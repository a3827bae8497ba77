#include "support/TestFolders.h"

#include <QDir>

namespace kivotra::test {

TestFolders::TestFolders()
    : m_oldHome(qgetenv("KIVOTRA_HOME")), m_oldConfig(qgetenv("KIVOTRA_CONFIG_DIR")), m_oldTemp(qgetenv("TMPDIR")),
      m_oldLocks(qgetenv("KIVOTRA_LOCK_DIR"))
{
    qputenv("KIVOTRA_HOME", m_program.path().toUtf8());
    qputenv("KIVOTRA_CONFIG_DIR", m_config.path().toUtf8());
    // The single-instance slot lives in the temp folder: each test gets its
    // own, so tests running side by side never take each other's slot.
    qputenv("TMPDIR", m_config.path().toUtf8());
    qputenv("KIVOTRA_LOCK_DIR", m_config.path().toUtf8());
}

TestFolders::~TestFolders()
{
    qputenv("KIVOTRA_HOME", m_oldHome);
    qputenv("KIVOTRA_CONFIG_DIR", m_oldConfig);
    if (m_oldLocks.isEmpty())
        qunsetenv("KIVOTRA_LOCK_DIR");
    else
        qputenv("KIVOTRA_LOCK_DIR", m_oldLocks);
    if (m_oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTemp);
}

QString TestFolders::file(const QString &relative) const
{
    return QDir(m_program.path()).filePath(relative);
}

} // namespace kivotra::test
