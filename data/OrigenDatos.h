#pragma once
// The back-end kinds of a database's DatasourceType, as the settings store
// them ("BDDSNType"). Any other number is taken as SQLServer.
namespace OrigenDatos {
// An Access file, or an ODBC data source of an engine that speaks its dialect.
inline constexpr int Access = 0;
inline constexpr int SQLServer = 1;
inline constexpr int MySQL = 2;
// An Access database reached through ODBC.
inline constexpr int AccessODBC = 3;
} // namespace OrigenDatos
