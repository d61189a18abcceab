#pragma once
// A database file held by this process alone. SQLite's unix files take a
// file lock system call on each read transaction to tell the processes
// sharing a WAL database apart; the data service shares its database with
// no other process, so its sessions keep those locks, and the WAL index they
// guard, in this process's memory. One lock on the file, held while any
// session has it open, keeps every other process out (it gets "database is
// locked"). Nothing of the file format changes: a database used this way
// opens as before in any program that uses SQLite.

namespace tsql {

// The name of the VFS to open such connections with; registered on first
// use, never the default.
const char* ProcessHeldVfs();

}  // namespace tsql
