#include "support/TestFolders.h"

#include <QDir>

namespace kivotra::test {

TestFolders::TestFolders()
    : m_oldHome(qgetenv("KIVOTRA_HOME")), m_oldConfig(qgetenv("KIVOTRA_CONFIG_DIR"))
{
    qputenv("KIVOTRA_HOME", m_program.path().toUtf8());
    qputenv("KIVOTRA_CONFIG_DIR", m_config.path().toUtf8());
}

TestFolders::~TestFolders()
{
    qputenv("KIVOTRA_HOME", m_oldHome);
    qputenv("KIVOTRA_CONFIG_DIR", m_oldConfig);
}

QString TestFolders::file(const QString &relative) const
{
    return QDir(m_program.path()).filePath(relative);
}

} // namespace kivotra::test
