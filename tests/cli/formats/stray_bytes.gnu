stray_bytes.ofx:3:25: error: <TRNAMT> should be greater than or equal to zero in <STMTTRN> (FITID xÿÃ©): <TRNAMT>-1, <TRNTYPE>CREDIT [sign]
