#pragma once
// What the ODBC driver manager knows of a data source: the driver it names and that driver's
// library. For the workstation check; the connections themselves never need it.

#include <QString>
#include <optional>

namespace ado {

struct DataSource {
    QString name;
    QString driver;        // the driver's name as the data source gives it
    QString driverLibrary; // the driver's "Driver" attribute (a library path), empty when not listed
};

// The data source of that name among the user's and the system's (SQLDataSources; names
// compared without regard to case, as the driver manager does); nullopt when none.
std::optional<DataSource> FindDataSource(const QString &name);

} // namespace ado
