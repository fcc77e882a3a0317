#pragma once
// The verifier connection opened ahead: started at start-up on a worker thread, after the
// start-up copy (which may replace the data source file), so that loading the driver, reading
// the data source and the server's login run while the main window comes on screen, and taken
// over by the first Conectarse2 for the same account. Only the server notices: the windows, the
// messages and their order stay those of an open made in place, because every failure is
// reported where the connection is taken, on the GUI thread.

#include <QString>

#include <memory>

namespace ado {
class Connection;
}

// Starts opening the verifier account's connection (the settings' verifier user and password,
// ODBC form) on a worker thread; one started earlier and not taken is closed first. Call only
// once QApplication exists: the worker must not race its setlocale().
void AdelantarVerificador();

// The connection opened ahead for this connection string, once the worker is done (it waits for
// it): its Open result in abierta, its error list untouched. Null when none was started, or the
// string differs (that one is then closed). Either way nothing is left ahead.
std::unique_ptr<ado::Connection> TomarVerificadorAdelantado(const QString &cadena, bool &abierta);
