#pragma once
// The session opening once the main connection of a login attempt is open: the user check,
// the session's owner, municipality and server folder, and the dressing of the main window.

#include <QDate>
#include <QString>

class frmLogin;

// Entered with gbConectado true after Enter in the password box. A user who is refused stays
// in the login window (gbConectado false); a session that cannot be opened ends the program.
void ContinuarIngreso(frmLogin &login);

// The user check of a login: exactly one row of USUARIOS names gsUsuario (read on gcnConexion,
// the name bound); anything else, an error included, refuses.
bool UsuarioValido();

// Sets gsOwner, gsMunicipalidad and gsVeltoHome. False when one of them could not be read,
// after its message (or the database error) has been shown.
bool AbrirSesion();

// A short date picture of the regional settings ("dd/MM/yyyy", "d' de 'MMMM") as a Qt date
// format: day, month and year fields carried over, quoted text kept, any other letter quoted,
// the era dropped.
QString FormatoFechaQt(const QString &patronWindows);
// The date in the short date form of the regional settings in force.
QString FechaCortaRegional(const QDate &fecha);
