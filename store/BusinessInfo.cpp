#include "store/BusinessInfo.h"

#include "store/Records.h"

namespace kivotra {

BusinessInfo LoadBusinessInfo(QSqlDatabase db)
{
    const QSqlRecord r = SingleRecord(db, QStringLiteral("User"));
    BusinessInfo b;
    if (r.isEmpty())
        return b;
    auto text = [&](const char *f) { return r.value(QLatin1String(f)).toString(); };
    b.Num = r.value(QStringLiteral("Num")).toLongLong();
    b.Sangho = text("Sangho");
    b.SaNo = text("SaNo");
    b.Uptae = text("Uptae");
    b.Jongmok = text("Jongmok");
    b.Name = text("Name");
    b.Post = text("Post");
    b.Juso1 = text("Juso1");
    b.Juso2 = text("Juso2");
    b.Juso = text("Juso");
    b.Tel = text("Tel");
    b.Fax = text("Fax");
    return b;
}

void SaveBusinessInfo(QSqlDatabase db, BusinessInfo &b)
{
    const QVariantMap values{{"Sangho", b.Sangho}, {"SaNo", b.SaNo}, {"Uptae", b.Uptae}, {"Jongmok", b.Jongmok},
                             {"Name", b.Name},     {"Post", b.Post}, {"Juso1", b.Juso1}, {"Juso2", b.Juso2},
                             {"Juso", b.Juso},     {"Tel", b.Tel},   {"Fax", b.Fax}};
    SaveSingleRecord(db, QStringLiteral("User"), b.Num, values);
}

} // namespace kivotra
