# Sourced by the e2e scripts that start the game at a given stage.
# seed DIR LEVEL STAGE: a data folder whose player stopped at that stage.
seed() {
  mkdir -p "$1"
  sqlite3 "$1/prefs.db" "
    CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,
      type INTEGER NOT NULL CHECK (type IN (1, 2, 3)), value) WITHOUT ROWID;
    INSERT OR REPLACE INTO prefs VALUES ('LEVEL_INDEX', 1, $2), ('LEVEL_STAGE', 1, $3);"
}
