#include "platform/ado/DataSources.h"

#include "platform/ado/Odbc.h"

#include <QDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>

namespace ado {
namespace {

// The wide forms: a name or a driver path with letters outside the ANSI code page (Windows) or
// outside ASCII comes through whole.
QString Texto(const SQLWCHAR *s, SQLSMALLINT length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), length < 0 ? 0 : length);
}

// The "Driver" attribute of an installed driver: SQLDrivers lists each driver with its
// attributes as "key=value" texts separated by NULs.
QString DriverLibrary(SQLHENV env, const QString &driver)
{
    std::array<SQLWCHAR, 256> name{};
    std::array<SQLWCHAR, 4096> attributes{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    QString library;
    bool found = false;
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                     attributes.data(), static_cast<SQLSMALLINT>(attributes.size()),
                                     &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        if (found || Texto(name.data(), nameLength).compare(driver, Qt::CaseInsensitive) != 0)
            continue; // the listing is read to its end, so that the next one starts from the top
        found = true;
        const auto end = std::min<std::size_t>(std::size_t(std::max<SQLSMALLINT>(attributesLength, 0)), attributes.size());
        const QString all = Texto(attributes.data(), static_cast<SQLSMALLINT>(end));
        for (const QString &pair : all.split(u'\0', Qt::SkipEmptyParts)) {
            if (pair.section(u'=', 0, 0).trimmed().compare(u"Driver", Qt::CaseInsensitive) == 0) {
                library = pair.section(u'=', 1).trimmed();
                break;
            }
        }
    }
    return library;
}

} // namespace

std::optional<DataSource> FindDataSource(const QString &name)
{
    const std::shared_ptr<detail::OdbcHandle> env = detail::Environment();
    if (!env || !*env)
        return std::nullopt;
    auto *henv = static_cast<SQLHENV>(env->get());
    std::array<SQLWCHAR, SQL_MAX_DSN_LENGTH + 1> dsn{};
    std::array<SQLWCHAR, 256> driver{};
    SQLSMALLINT dsnLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    std::optional<DataSource> ds;
    while (SQL_SUCCEEDED(SQLDataSourcesW(henv, direction, dsn.data(), static_cast<SQLSMALLINT>(dsn.size()), &dsnLength,
                                         driver.data(), static_cast<SQLSMALLINT>(driver.size()), &driverLength))) {
        direction = SQL_FETCH_NEXT;
        // Read to the end of the listing, so that the next one starts from the top.
        if (ds)
            continue;
        const QString found = Texto(dsn.data(), dsnLength);
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            ds = DataSource{found, Texto(driver.data(), driverLength), {}};
    }
    if (!ds)
        return std::nullopt;
    // A data source may name its driver's library itself ("/usr/lib/…/x.so", "C:\…\x.dll")
    // instead of an installed driver.
    ds->driverLibrary = QDir::isAbsolutePath(ds->driver) || ds->driver.startsWith(u'/') ||
                                (ds->driver.size() > 2 && ds->driver.at(1) == u':' &&
                                 (ds->driver.at(2) == u'\\' || ds->driver.at(2) == u'/'))
                            ? ds->driver
                            : DriverLibrary(henv, ds->driver);
    return ds;
}

} // namespace ado
