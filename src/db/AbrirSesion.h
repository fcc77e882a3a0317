#pragma once
// The session's own questions once the main connection of a login is open: whether the user may
// use the applications, and the session's owner, municipality and server folder. No window
// here, so that the workstation check asks them as the login does.

// The user check of a login: exactly one row of USUARIOS names gsUsuario (read on gcnConexion,
// the name bound); anything else, an error included, refuses.
bool UsuarioValido();

// Sets gsOwner, gsMunicipalidad and gsVeltoHome. False when one of them could not be read,
// after its message (or the database error) has been shown.
bool AbrirSesion();
