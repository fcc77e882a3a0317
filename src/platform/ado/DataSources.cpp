/*
 * Looks up a data source in the ODBC driver manager's listings and finds the library behind it.
 * FindDataSource walks the data sources until a name matches, then passes the driver's name to
 * DriverLibrary, which walks the installed drivers. Both use the shared environment handle, where
 * the driver manager keeps the position of a listing.
 */
#include "platform/ado/DataSources.h"

#include "platform/ado/Odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <array>

namespace ado {
namespace {

QString Texto(const SQLCHAR *s, SQLSMALLINT length)
{
    // The explicit length means the text is not measured by its terminating NUL.
    return QString::fromUtf8(reinterpret_cast<const char *>(s), length);
}

// The "Driver" attribute of an installed driver: SQLDrivers lists each driver with its
// attributes as "key=value" texts separated by NULs.
QString DriverLibrary(SQLHENV env, const QString &driver)
{
    std::array<SQLCHAR, 256> name{};
    std::array<SQLCHAR, 2048> attributes{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                    attributes.data(), static_cast<SQLSMALLINT>(attributes.size()),
                                    &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        if (Texto(name.data(), nameLength).compare(driver, Qt::CaseInsensitive) != 0)
            continue;
        // Each step skips one text and its NUL: for "Driver=x" p moves 8 + 1 characters. An empty
        // text or attributesLength ends the walk.
        const char *p = reinterpret_cast<const char *>(attributes.data());
        const char *end = p + attributesLength;
        while (p < end && *p != '\0') {
            const QString pair = QString::fromUtf8(p);
            // The value is everything after the first "=", so "Driver=/a=b.so" gives "/a=b.so".
            if (pair.section(u'=', 0, 0).trimmed().compare(u"Driver", Qt::CaseInsensitive) == 0)
                return pair.section(u'=', 1).trimmed();
            p += qstrlen(p) + 1;
        }
        return {};
    }
    return {};
}

} // namespace

std::optional<DataSource> FindDataSource(const QString &name)
{
    const std::shared_ptr<detail::OdbcHandle> env = detail::Environment();
    // Without an environment the answer is the same nullopt as for an unknown name.
    if (!env || !*env)
        return std::nullopt;
    auto *henv = static_cast<SQLHENV>(env->get());
    std::array<SQLCHAR, SQL_MAX_DSN_LENGTH + 1> dsn{};
    std::array<SQLCHAR, 256> driver{};
    SQLSMALLINT dsnLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(henv, direction, dsn.data(), static_cast<SQLSMALLINT>(dsn.size()), &dsnLength,
                                        driver.data(), static_cast<SQLSMALLINT>(driver.size()), &driverLength))) {
        direction = SQL_FETCH_NEXT;
        const QString found = Texto(dsn.data(), dsnLength);
        if (found.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Copies both texts now, because the loop below overwrites the buffers.
        DataSource ds{found, Texto(driver.data(), driverLength), {}};
        // Finish the listing so that the next one starts from the top.
        while (SQL_SUCCEEDED(SQLDataSources(henv, SQL_FETCH_NEXT, dsn.data(), static_cast<SQLSMALLINT>(dsn.size()),
                                            &dsnLength, driver.data(), static_cast<SQLSMALLINT>(driver.size()),
                                            &driverLength))) {
        }
        // A data source may name its driver's library itself instead of an installed driver.
        ds.driverLibrary = ds.driver.startsWith(u'/') ? ds.driver : DriverLibrary(henv, ds.driver);
        return ds;
    }
    return std::nullopt;
}

} // namespace ado
