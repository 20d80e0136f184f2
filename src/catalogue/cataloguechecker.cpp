#include "cataloguechecker.h"

QString CatalogueFinding::toString() const
{
    return table + QStringLiteral(": ") + problem;
}

namespace CatalogueChecker {
QList<CatalogueFinding> check(const QString &)
{
    return {};
}
}
