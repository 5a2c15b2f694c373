fitid_duplicates.ofx:42:1: error: Duplicate FITID in <SELLMF> (FITID X9) [fitid-uniqueness]
fitid_duplicates.ofx:150:1: note: <FITID>X9 also stands here
fitid_duplicates.ofx:78:1: error: Duplicate FITID in <BUYSTOCK> (FITID F1) [fitid-uniqueness]
fitid_duplicates.ofx:60:1: note: <FITID>F1 also stands here
fitid_duplicates.ofx:96:1: error: Duplicate FITID in <BUYSTOCK> (FITID F1) [fitid-uniqueness]
fitid_duplicates.ofx:60:1: note: <FITID>F1 also stands here
fitid_duplicates.ofx:168:1: error: Duplicate FITID in <BUYSTOCK> (FITID F1) [fitid-uniqueness]
fitid_duplicates.ofx:60:1: note: <FITID>F1 also stands here
fitid_duplicates.ofx:172:1: warning: Transaction skipped <BUYSTOCK>: No matching INFO security (FITID F1) [security-type]
fitid_duplicates.ofx:196:1: error: Duplicate FITID in <INCOME> [fitid-uniqueness]
fitid_duplicates.ofx:224:1: error: Duplicate FITID in <STMTTRN> (FITID B1) [fitid-uniqueness]
fitid_duplicates.ofx:214:1: note: <FITID>B1 also stands here
