#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "standard/StandardFinding.h"

// Small sound statements for the standard checks' tests; each case makes
// one departure in one of them.
namespace StandardStatements {

// An OFX 1 bank statement, one element a line; its lines are numbered in
// the source so that a case can say where its finding stands.
inline constexpr std::string_view kBank =
    "OFXHEADER:100\n"             // 1
    "DATA:OFXSGML\n"              // 2
    "VERSION:102\n"               // 3
    "SECURITY:NONE\n"             // 4
    "ENCODING:USASCII\n"          // 5
    "CHARSET:1252\n"              // 6
    "COMPRESSION:NONE\n"          // 7
    "OLDFILEUID:NONE\n"           // 8
    "NEWFILEUID:NONE\n"           // 9
    "\n"                          // 10
    "<OFX>\n"                     // 11
    "<SIGNONMSGSRSV1>\n"          // 12
    "<SONRS>\n"                   // 13
    "<STATUS>\n"                  // 14
    "<CODE>0\n"                   // 15
    "<SEVERITY>INFO\n"            // 16
    "</STATUS>\n"                 // 17
    "<DTSERVER>20261215120000\n"  // 18
    "<LANGUAGE>ENG\n"             // 19
    "</SONRS>\n"                  // 20
    "</SIGNONMSGSRSV1>\n"         // 21
    "<BANKMSGSRSV1>\n"            // 22
    "<STMTTRNRS>\n"               // 23
    "<TRNUID>1001\n"              // 24
    "<STATUS>\n"                  // 25
    "<CODE>0\n"                   // 26
    "<SEVERITY>INFO\n"            // 27
    "</STATUS>\n"                 // 28
    "<STMTRS>\n"                  // 29
    "<CURDEF>USD\n"               // 30
    "<BANKACCTFROM>\n"            // 31
    "<BANKID>121000248\n"         // 32
    "<ACCTID>000123456789\n"      // 33
    "<ACCTTYPE>CHECKING\n"        // 34
    "</BANKACCTFROM>\n"           // 35
    "<BANKTRANLIST>\n"            // 36
    "<DTSTART>20261101\n"         // 37
    "<DTEND>20261215\n"           // 38
    "<STMTTRN>\n"                 // 39
    "<TRNTYPE>DEBIT\n"            // 40
    "<DTPOSTED>20261114\n"        // 41
    "<TRNAMT>-12.50\n"            // 42
    "<FITID>F1\n"                 // 43
    "<NAME>Coffee shop\n"         // 44
    "<MEMO>Card purchase\n"       // 45
    "</STMTTRN>\n"                // 46
    "</BANKTRANLIST>\n"           // 47
    "<LEDGERBAL>\n"               // 48
    "<BALAMT>100.00\n"            // 49
    "<DTASOF>20261215\n"          // 50
    "</LEDGERBAL>\n"              // 51
    "</STMTRS>\n"                 // 52
    "</STMTTRNRS>\n"              // 53
    "</BANKMSGSRSV1>\n"           // 54
    "</OFX>\n";                   // 55

// An OFX 2 credit-card statement: XML, every element with its end tag.
inline constexpr std::string_view kCard =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"                                         // 1
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"  // 2
    "<OFX>\n"                                                                                                // 3
    "  <SIGNONMSGSRSV1><SONRS>\n"                                                                            // 4
    "    <STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"                                         // 5
    "    <DTSERVER>20261215120000.000[-5:EST]</DTSERVER><LANGUAGE>ENG</LANGUAGE>\n"                          // 6
    "  </SONRS></SIGNONMSGSRSV1>\n"                                                                          // 7
    "  <CREDITCARDMSGSRSV1><CCSTMTTRNRS>\n"                                                                  // 8
    "    <TRNUID>7</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"                       // 9
    "    <CCSTMTRS>\n"                                                                                       // 10
    "      <CURDEF>EUR</CURDEF>\n"                                                                           // 11
    "      <CCACCTFROM><ACCTID>4111111111111111</ACCTID></CCACCTFROM>\n"                                     // 12
    "      <BANKTRANLIST><DTSTART>20261101</DTSTART><DTEND>20261215</DTEND>\n"                               // 13
    "        <STMTTRN><TRNTYPE>HOLD</TRNTYPE><DTPOSTED>20261110</DTPOSTED><TRNAMT>-5,00</TRNAMT>\n"          // 14
    "          <FITID>C1</FITID><NAME>Bakery</NAME></STMTTRN>\n"                                             // 15
    "      </BANKTRANLIST>\n"                                                                                // 16
    "      <LEDGERBAL><BALAMT>-5.00</BALAMT><DTASOF>20261215</DTASOF></LEDGERBAL>\n"                         // 17
    "    </CCSTMTRS>\n"                                                                                      // 18
    "  </CCSTMTTRNRS></CREDITCARDMSGSRSV1>\n"                                                                // 19
    "</OFX>\n";                                                                                              // 20

// An OFX 1 investment statement with a security list, several elements a line.
inline constexpr std::string_view kInvestment =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:160\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"    // 1-6
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"                                           // 7-10
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"                                   // 11
    "<DTSERVER>20261215<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"                                             // 12
    "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"                       // 13
    "<INVSTMTRS><DTASOF>20261215<CURDEF>USD<INVACCTFROM><BROKERID>b.com<ACCTID>9</INVACCTFROM>\r\n"            // 14
    "<INVTRANLIST><DTSTART>20261101<DTEND>20261215\r\n"                                                        // 15
    "<BUYSTOCK><INVBUY><INVTRAN><FITID>T1<DTTRADE>20261103</INVTRAN>\r\n"                                      // 16
    "<SECID><UNIQUEID>037833100<UNIQUEIDTYPE>CUSIP</SECID><UNITS>100<UNITPRICE>10.25\r\n"                      // 17
    "<COMMISSION>1<TOTAL>-1026<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\r\n"           // 18
    "<INCOME><INVTRAN><FITID>T2<DTTRADE>20261104</INVTRAN><SECID><UNIQUEID>037833100\r\n"                      // 19
    "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>+12.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INCOME>\r\n"    // 20
    "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261105<TRNAMT>50<FITID>T3</STMTTRN>\r\n"                 // 21
    "<SUBACCTFUND>CASH</INVBANKTRAN>\r\n"                                                                      // 22
    "</INVTRANLIST>\r\n"                                                                                       // 23
    "<INVPOSLIST><POSSTOCK><INVPOS><SECID><UNIQUEID>037833100<UNIQUEIDTYPE>CUSIP</SECID>\r\n"                  // 24
    "<HELDINACCT>CASH<POSTYPE>LONG<UNITS>100<UNITPRICE>11<MKTVAL>1100<DTPRICEASOF>20261215</INVPOS>\r\n"       // 25
    "<REINVDIV>N</POSSTOCK></INVPOSLIST>\r\n"                                                                  // 26
    "<INVBAL><AVAILCASH>50<MARGINBALANCE>0<SHORTBALANCE>0</INVBAL>\r\n"                                        // 27
    "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\r\n"                                                        // 28
    "<SECLISTMSGSRSV1><SECLIST><STOCKINFO><SECINFO><SECID><UNIQUEID>037833100<UNIQUEIDTYPE>CUSIP</SECID>\r\n"  // 29
    "<SECNAME>Example Inc.<TICKER>EXM</SECINFO><STOCKTYPE>COMMON</STOCKINFO>\r\n"                              // 30
    "<OPTINFO><SECINFO><SECID><UNIQUEID>OPT1<UNIQUEIDTYPE>OTHER</SECID><SECNAME>Example call</SECINFO>\r\n"    // 31
    "<OPTTYPE>CALL<STRIKEPRICE>12.5<DTEXPIRE>20270115<SHPERCTRCT>100</OPTINFO>\r\n"                            // 32
    "</SECLIST></SECLISTMSGSRSV1></OFX>\r\n";                                                                  // 33

// The statement with the first from replaced by to; the test fails when
// from does not stand in it.
std::string Changed(std::string_view statement, std::string_view from, std::string_view to);

// The line (from 1) of a byte offset; CR LF, CR and LF each end a line.
std::size_t LineOf(std::string_view file, std::size_t offset);

// The findings of a file that are errors or warnings.
std::vector<StandardFinding> Faults(const std::vector<StandardFinding>& findings);

}  // namespace StandardStatements
