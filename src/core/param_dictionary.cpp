/*
 * Maps named panel parameters to byte locations in the panel data image, with one built-in table
 * per panel family. A Build function first fills ParamDictionary and writes names and locations
 * into the shared global records; SetParamLocation may then move single entries by name. Readers
 * pass a record to ParamByte, which has ParamLocation check it before the byte is reached. Because
 * families share records, a location is meaningful only for the table built last, and a build
 * discards earlier moves.
 */
#include "core/param_dictionary.h"

#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/range_error.h"

#include <iterator>

namespace zel {

// One record can serve several families at different places: ee_swtch1 is at 11 in the Halk table
// and at 6 in the Dax table. Code should therefore go through the record and not keep a location
// across a change of family.
ParamDef wersja_ROM, wiek, haslo_serw, ee_swtch1, ee_swtch2, ee_swtch3;
ParamDef ee_swtch4, kor_RTC, czas_tlm, ee_gt_we, ee_gt_wy, ee_gt_al;
ParamDef licz_ll1, licz_ll2, licz_ll3, we_strefy0, we_strefy1, we_strefy2;
ParamDef we_strefy3, we_wysw_s0, we_wysw_s1, we_wysw_s2, we_wysw_s3, we_blkc_s0;
ParamDef we_blkc_s1, we_blkc_s2, we_blkc_s3, opc_str0, sygn_str0, opc_str1;
ParamDef sygn_str1, opc_str2, sygn_str2, opc_str3, sygn_str3, timer_0;
ParamDef typ_wy1, lista_lwy1, czas_wy1, opcje_wy1, typ_wy2, lista_lwy2;
ParamDef czas_wy2, opcje_wy2, typ_wy3, lista_lwy3, czas_wy3, opcje_wy3;
ParamDef typ_wy4, lista_lwy4, czas_wy4, opcje_wy4, typ_wy5, lista_lwy5;
ParamDef czas_wy5, opcje_wy5, typ_wy6, lista_lwy6, czas_wy6, opcje_wy6;
ParamDef zd_we_s1, zd_we_s2, zd_sys1_s1, zd_sys2_s1, zd_sys1_s2, zd_sys2_s2;
ParamDef czulosc_we, typ_czujnik, typ_wejscia, t_nar_max, t_braku_max, czas_na_we;
ParamDef opcje_we, tel_dwnl, has_cent, has_komp, ac_trdel, ee_kol;
ParamDef ee_ilrng, format_s1, format_s2, opcje_mon, timer_1, timer_2;
ParamDef timer_3, tim_fun, adr_man, ee_spgr, nr_tel_s1, nr_tel_s2;
ParamDef id_s1_lin, id_s1_str0, id_s1_str1, id_s1_str2, id_s1_str3, id_s1_syst;
ParamDef id_s2_lin, id_s2_str0, id_s2_str1, id_s2_str2, id_s2_str3, id_s2_syst;
ParamDef _wewy_us, _tm_kktr, _ac_trbl, _ac_rest, _batt_trbl, _batt_rest;
ParamDef _ovl_out1, _ovl_o1res, _ovl_out2, _ovl_o2res, _ovl_aux, _ovl_axres;
ParamDef _prnt_err, _prnt_res, _progs_on, _progs_off, _dwnl_start, _dwnl_end;
ParamDef _alarm_lin, _tamp_lin, _trbl_lin, _viol_lin, _rest_lin, _tmplin_res;
ParamDef _trblin_res, _zd_str0, _zd_str1, _zd_str2, _zd_str3, zd_str0_s1;
ParamDef zd_str1_s1, zd_str2_s1, zd_str3_s1, zd_str0_s2, zd_str1_s2, zd_str2_s2;
ParamDef zd_str3_s2, nr_tel0, nr_tel1, nr_tel2, nr_tel3, nr_tel4;
ParamDef nr_tel5, nr_tel6, nr_tel7, str_kom, kom1, we_blks_s0;
ParamDef kom2, we_blks_s1, kom3, we_blks_s2, kom4, we_blks_s3;
ParamDef tawl_min, twd_lc1, twd_lc2, twd_lc3, _ovl_out4, _ovl_o4res;
ParamDef _tlm_trbl, _ovr_stm, _rtc_err, _ram_err, _restart, _test_tlm;
ParamDef _ovl_out7, _ovl_o7res, _rev_date;
// The records from here to OpisWe4 are listed only in kZolTable. The one other record that table
// uses is kor_RTC, which all three tables share.
ParamDef WersjaROM, Rok_RTC, iOpcje1, iOpcje2, iOpcje3, iOpcjeT1;
ParamDef iMaxBrakTel, iMaxBrakAC, IleDzwonk, iCzasNaWy, iCzasAlMan, iCzasOpSygn;
ParamDef iCzasAlSygn, TypCzWe0, FltrWe0, iFormatS2, iFormatS1, OkresZaw;
ParamDef NrStacji1, NrStacji2, KodyAlWe, PanicKpd, FireKpd, AuxKpd;
ParamDef KodySabWe, KodDuress, Kod3PErr, KodSabKpd, KodyRAlWe, IdCentr;
ParamDef RESabKpd, KodyRSaWe, OkresTMO, KodyZal, KodZalWe, KodQuickA;
ParamDef KodyWyl, KodWylWe, KodKasAl, KdSyst1, KdSyst2, iOpcje4;
ParamDef ReSyst1, iOpcje5, NrKomp, HasKomp, HasCent, CzasTMO;
ParamDef TypOut2, TypOut3, CzasOut2, CzasOut3, OpznOut2, OpznOut3;
ParamDef KodyBlk, KodyRBlk, StanCSv, WrBlkAdr, NoweHas, HasloMst;
ParamDef HasloUz1, HasloUz2, HasloUz3, HasloUz4, HasloUz5, HasloSerw;
ParamDef OpisUz1, OpisUz2, OpisUz3, OpisUz4, OpisUz5, OpisUzM;
ParamDef OpisWe0, OpisWe1, OpisWe2, OpisWe3, OpisWe4;
// From here on the records are listed only in kDaxTable, which otherwise reuses records of the
// Halk table.
ParamDef opc_man, sygn_man, fun_aux, maxcz_tlm, kont_s1, nkont_s1;
ParamDef _KasAlarmuStr1, _KasAlarmuStr2, _OpcjeSystem5, id_s1, id_s2, zd_sys3_s1;
ParamDef zd_sys3_s2, _bzp_trbl, _bzp_res, _rtc_prog, _alrm_fik, _alrm_pan;
ParamDef _alrm_auxk, _alrm_tmpm, _alrm_3h, _arm_s0, _dis_s0, _we_blks0;
ParamDef _part_s0, _arm_sil0, _arm_bp0, _dur_s0, _kd_qarm0, _arm_s1;
ParamDef _dis_s1, _we_blks1, _part_s1, _arm_sil1, _arm_bp1, _dur_s1;
ParamDef _kd_qarm1, KK_S1_ST1, KK_S1_ST2, KK_S2_ST1, KK_S2_ST2;

// Holds pointers to the global records above, in the order of the table built last, and owns none
// of them. It is empty until one of the Build functions has run.
std::vector<ParamDef*> ParamDictionary;

namespace {

// The name is kept apart from the variable because the two can differ: the record kor_RTC is
// listed as "Kor_RTC" in the Zol and Dax tables. The text is what SetParamLocation matches and
// what the dump prints.
struct TableEntry {
    ParamDef* record;
    const char* name;
    uint16_t location;
};

// Built-in tables: names and locations in list order. The Dax monitoring
// entries sit at 0xAB00..0xABFF, outside the image, until the definition
// file places them.
const TableEntry kHalkTable[] = {
    {&wersja_ROM, "wersja_ROM", 0}, {&wiek, "wiek", 6}, {&haslo_serw, "haslo_serw", 8}, {&ee_swtch1, "ee_swtch1", 11},
    {&ee_swtch2, "ee_swtch2", 12}, {&ee_swtch3, "ee_swtch3", 13}, {&ee_swtch4, "ee_swtch4", 14}, {&kor_RTC, "kor_RTC", 15},
    {&czas_tlm, "czas_tlm", 16}, {&ee_gt_we, "ee_gt_we", 18}, {&ee_gt_wy, "ee_gt_wy", 19}, {&ee_gt_al, "ee_gt_al", 20},
    {&licz_ll1, "licz_ll1", 21}, {&licz_ll2, "licz_ll2", 22}, {&licz_ll3, "licz_ll3", 23}, {&we_strefy0, "we_strefy0", 24},
    {&we_strefy1, "we_strefy1", 26}, {&we_strefy2, "we_strefy2", 28}, {&we_strefy3, "we_strefy3", 30}, {&we_wysw_s0, "we_wysw_s0", 32},
    {&we_wysw_s1, "we_wysw_s1", 34}, {&we_wysw_s2, "we_wysw_s2", 36}, {&we_wysw_s3, "we_wysw_s3", 38}, {&we_blkc_s0, "we_blkc_s0", 40},
    {&we_blkc_s1, "we_blkc_s1", 42}, {&we_blkc_s2, "we_blkc_s2", 44}, {&we_blkc_s3, "we_blkc_s3", 46}, {&opc_str0, "opc_str0", 48},
    {&sygn_str0, "sygn_str0", 49}, {&opc_str1, "opc_str1", 50}, {&sygn_str1, "sygn_str1", 51}, {&opc_str2, "opc_str2", 52},
    {&sygn_str2, "sygn_str2", 53}, {&opc_str3, "opc_str3", 54}, {&sygn_str3, "sygn_str3", 55}, {&timer_0, "timer_0", 56},
    {&typ_wy1, "typ_wy1", 60}, {&lista_lwy1, "lista_lwy1", 61}, {&czas_wy1, "czas_wy1", 63}, {&opcje_wy1, "opcje_wy1", 64},
    {&typ_wy2, "typ_wy2", 65}, {&lista_lwy2, "lista_lwy2", 66}, {&czas_wy2, "czas_wy2", 68}, {&opcje_wy2, "opcje_wy2", 69},
    {&typ_wy3, "typ_wy3", 70}, {&lista_lwy3, "lista_lwy3", 71}, {&czas_wy3, "czas_wy3", 73}, {&opcje_wy3, "opcje_wy3", 74},
    {&typ_wy4, "typ_wy4", 75}, {&lista_lwy4, "lista_lwy4", 76}, {&czas_wy4, "czas_wy4", 78}, {&opcje_wy4, "opcje_wy4", 79},
    {&typ_wy5, "typ_wy5", 80}, {&lista_lwy5, "lista_lwy5", 81}, {&czas_wy5, "czas_wy5", 83}, {&opcje_wy5, "opcje_wy5", 84},
    {&typ_wy6, "typ_wy6", 85}, {&lista_lwy6, "lista_lwy6", 86}, {&czas_wy6, "czas_wy6", 88}, {&opcje_wy6, "opcje_wy6", 89},
    {&zd_we_s1, "zd_we_s1", 90}, {&zd_we_s2, "zd_we_s2", 91}, {&zd_sys1_s1, "zd_sys1_s1", 92}, {&zd_sys2_s1, "zd_sys2_s1", 93},
    {&zd_sys1_s2, "zd_sys1_s2", 94}, {&zd_sys2_s2, "zd_sys2_s2", 95}, {&czulosc_we, "czulosc_we", 96}, {&typ_czujnik, "typ_czujnik", 112},
    {&typ_wejscia, "typ_wejscia", 128}, {&t_nar_max, "t_nar_max", 144}, {&t_braku_max, "t_braku_max", 160}, {&czas_na_we, "czas_na_we", 176},
    {&opcje_we, "opcje_we", 192}, {&tel_dwnl, "tel_dwnl", 208}, {&has_cent, "has_cent", 216}, {&has_komp, "has_komp", 219},
    {&ac_trdel, "ac_trdel", 222}, {&ee_kol, "ee_kol", 223}, {&ee_ilrng, "ee_ilrng", 224}, {&format_s1, "format_s1", 225},
    {&format_s2, "format_s2", 226}, {&opcje_mon, "opcje_mon", 227}, {&timer_1, "timer_1", 228}, {&timer_2, "timer_2", 232},
    {&timer_3, "timer_3", 236}, {&tim_fun, "tim_fun", 240}, {&adr_man, "adr_man", 242}, {&ee_spgr, "ee_spgr", 244},
    {&nr_tel_s1, "nr_tel_s1", 256}, {&nr_tel_s2, "nr_tel_s2", 264}, {&id_s1_lin, "id_s1_lin", 272}, {&id_s1_str0, "id_s1_str0", 274},
    {&id_s1_str1, "id_s1_str1", 276}, {&id_s1_str2, "id_s1_str2", 278}, {&id_s1_str3, "id_s1_str3", 280}, {&id_s1_syst, "id_s1_syst", 282},
    {&id_s2_lin, "id_s2_lin", 284}, {&id_s2_str0, "id_s2_str0", 286}, {&id_s2_str1, "id_s2_str1", 288}, {&id_s2_str2, "id_s2_str2", 290},
    {&id_s2_str3, "id_s2_str3", 292}, {&id_s2_syst, "id_s2_syst", 294}, {&_wewy_us, "_wewy_us", 296}, {&_tm_kktr, "_tm_kktr", 300},
    {&_ac_trbl, "_ac_trbl", 304}, {&_ac_rest, "_ac_rest", 305}, {&_batt_trbl, "_batt_trbl", 306}, {&_batt_rest, "_batt_rest", 307},
    {&_ovl_out1, "_ovl_out1", 308}, {&_ovl_o1res, "_ovl_o1res", 309}, {&_ovl_out2, "_ovl_out2", 310}, {&_ovl_o2res, "_ovl_o2res", 311},
    {&_ovl_aux, "_ovl_aux", 312}, {&_ovl_axres, "_ovl_axres", 313}, {&_prnt_err, "_prnt_err", 314}, {&_prnt_res, "_prnt_res", 315},
    {&_progs_on, "_progs_on", 316}, {&_progs_off, "_progs_off", 317}, {&_dwnl_start, "_dwnl_start", 318}, {&_dwnl_end, "_dwnl_end", 319},
    {&_alarm_lin, "_alarm_lin", 320}, {&_tamp_lin, "_tamp_lin", 336}, {&_trbl_lin, "_trbl_lin", 352}, {&_viol_lin, "_viol_lin", 368},
    {&_rest_lin, "_rest_lin", 384}, {&_tmplin_res, "_tmplin_res", 400}, {&_trblin_res, "_trblin_res", 416}, {&_zd_str0, "_zd_str0", 432},
    {&_zd_str1, "_zd_str1", 448}, {&_zd_str2, "_zd_str2", 464}, {&_zd_str3, "_zd_str3", 480}, {&zd_str0_s1, "zd_str0_s1", 496},
    {&zd_str1_s1, "zd_str1_s1", 498}, {&zd_str2_s1, "zd_str2_s1", 500}, {&zd_str3_s1, "zd_str3_s1", 502}, {&zd_str0_s2, "zd_str0_s2", 504},
    {&zd_str1_s2, "zd_str1_s2", 506}, {&zd_str2_s2, "zd_str2_s2", 508}, {&zd_str3_s2, "zd_str3_s2", 510}, {&nr_tel0, "nr_tel0", 512},
    {&nr_tel1, "nr_tel1", 520}, {&nr_tel2, "nr_tel2", 528}, {&nr_tel3, "nr_tel3", 536}, {&nr_tel4, "nr_tel4", 544},
    {&nr_tel5, "nr_tel5", 552}, {&nr_tel6, "nr_tel6", 560}, {&nr_tel7, "nr_tel7", 568}, {&str_kom, "str_kom", 576},
    {&kom1, "kom1", 584}, {&we_blks_s0, "we_blks_s0", 624}, {&kom2, "kom2", 626}, {&we_blks_s1, "we_blks_s1", 666},
    {&kom3, "kom3", 668}, {&we_blks_s2, "we_blks_s2", 708}, {&kom4, "kom4", 710}, {&we_blks_s3, "we_blks_s3", 750},
    {&tawl_min, "tawl_min", 752}, {&twd_lc1, "twd_lc1", 753}, {&twd_lc2, "twd_lc2", 754}, {&twd_lc3, "twd_lc3", 755},
    {&_ovl_out4, "_ovl_out4", 756}, {&_ovl_o4res, "_ovl_o4res", 757}, {&_tlm_trbl, "_tlm_trbl", 758}, {&_ovr_stm, "_ovr_stm", 759},
    {&_rtc_err, "_rtc_err", 760}, {&_ram_err, "_ram_err", 761}, {&_restart, "_restart", 762}, {&_test_tlm, "_test_tlm", 763},
    {&_ovl_out7, "_ovl_out7", 764}, {&_ovl_o7res, "_ovl_o7res", 765}, {&_rev_date, "_rev_date", 766},
};

// Building this table renames the shared record kor_RTC to "Kor_RTC" and puts it at 7, where the
// Halk table has it at 15. The other records here belong to this table alone, so building it
// leaves the remaining Halk and Dax records as they were.
const TableEntry kZolTable[] = {
    {&WersjaROM, "WersjaROM", 0}, {&Rok_RTC, "Rok_RTC", 6}, {&kor_RTC, "Kor_RTC", 7}, {&iOpcje1, "iOpcje1", 8},
    {&iOpcje2, "iOpcje2", 9}, {&iOpcje3, "iOpcje3", 10}, {&iOpcjeT1, "iOpcjeT1", 11}, {&iMaxBrakTel, "iMaxBrakTel", 13},
    {&iMaxBrakAC, "iMaxBrakAC", 14}, {&IleDzwonk, "IleDzwonk", 15}, {&iCzasNaWy, "iCzasNaWy", 16}, {&iCzasAlMan, "iCzasAlMan", 17},
    {&iCzasOpSygn, "iCzasOpSygn", 18}, {&iCzasAlSygn, "iCzasAlSygn", 19}, {&TypCzWe0, "TypCzWe0", 20}, {&FltrWe0, "FltrWe0", 40},
    {&iFormatS2, "iFormatS2", 45}, {&iFormatS1, "iFormatS1", 46}, {&OkresZaw, "OkresZaw", 47}, {&NrStacji1, "NrStacji1", 48},
    {&NrStacji2, "NrStacji2", 56}, {&KodyAlWe, "KodyAlWe", 64}, {&PanicKpd, "PanicKpd", 69}, {&FireKpd, "FireKpd", 70},
    {&AuxKpd, "AuxKpd", 71}, {&KodySabWe, "KodySabWe", 72}, {&KodDuress, "KodDuress", 77}, {&Kod3PErr, "Kod3PErr", 78},
    {&KodSabKpd, "KodSabKpd", 79}, {&KodyRAlWe, "KodyRAlWe", 80}, {&IdCentr, "IdCentr", 85}, {&RESabKpd, "RESabKpd", 87},
    {&KodyRSaWe, "KodyRSaWe", 88}, {&OkresTMO, "OkresTMO", 93}, {&KodyZal, "KodyZal", 96}, {&KodZalWe, "KodZalWe", 102},
    {&KodQuickA, "KodQuickA", 103}, {&KodyWyl, "KodyWyl", 104}, {&KodWylWe, "KodWylWe", 110}, {&KodKasAl, "KodKasAl", 111},
    {&KdSyst1, "KdSyst1", 112}, {&KdSyst2, "KdSyst2", 120}, {&iOpcje4, "iOpcje4", 127}, {&ReSyst1, "ReSyst1", 128},
    {&iOpcje5, "iOpcje5", 135}, {&NrKomp, "NrKomp", 136}, {&HasKomp, "HasKomp", 144}, {&HasCent, "HasCent", 152},
    {&CzasTMO, "CzasTMO", 160}, {&TypOut2, "TypOut2", 162}, {&TypOut3, "TypOut3", 163}, {&CzasOut2, "CzasOut2", 164},
    {&CzasOut3, "CzasOut3", 165}, {&OpznOut2, "OpznOut2", 166}, {&OpznOut3, "OpznOut3", 167}, {&KodyBlk, "KodyBlk", 168},
    {&KodyRBlk, "KodyRBlk", 176}, {&StanCSv, "StanCSv", 292}, {&WrBlkAdr, "WrBlkAdr", 295}, {&NoweHas, "NoweHas", 296},
    {&HasloMst, "HasloMst", 304}, {&HasloUz1, "HasloUz1", 308}, {&HasloUz2, "HasloUz2", 312}, {&HasloUz3, "HasloUz3", 316},
    {&HasloUz4, "HasloUz4", 320}, {&HasloUz5, "HasloUz5", 324}, {&HasloSerw, "HasloSerw", 328}, {&OpisUz1, "OpisUz1", 336},
    {&OpisUz2, "OpisUz2", 352}, {&OpisUz3, "OpisUz3", 368}, {&OpisUz4, "OpisUz4", 384}, {&OpisUz5, "OpisUz5", 400},
    {&OpisUzM, "OpisUzM", 416}, {&OpisWe0, "OpisWe0", 432}, {&OpisWe1, "OpisWe1", 448}, {&OpisWe2, "OpisWe2", 464},
    {&OpisWe3, "OpisWe3", 480}, {&OpisWe4, "OpisWe4", 496},
};

// Shared fields can have less room here than in the Halk table: czulosc_we spans 48 to 55, 8 bytes
// instead of 16, so offset 8 already lands on typ_czujnik at 56. The entries from nr_tel_s1 at
// 43776 (0xAB00) to KK_S2_ST2 at 44031 (0xABFF) are refused by ParamLocation until
// SetParamLocation moves them into the image.
const TableEntry kDaxTable[] = {
    {&wersja_ROM, "wersja_ROM", 0}, {&ee_swtch1, "ee_swtch1", 6}, {&ee_swtch2, "ee_swtch2", 7}, {&typ_wy1, "typ_wy1", 8},
    {&typ_wy2, "typ_wy2", 9}, {&typ_wy3, "typ_wy3", 10}, {&typ_wy4, "typ_wy4", 11}, {&typ_wy5, "typ_wy5", 12},
    {&twd_lc1, "twd_lc1", 13}, {&twd_lc2, "twd_lc2", 14}, {&twd_lc3, "twd_lc3", 15}, {&czas_wy1, "czas_wy1", 16},
    {&czas_wy2, "czas_wy2", 17}, {&czas_wy3, "czas_wy3", 18}, {&czas_wy4, "czas_wy4", 19}, {&czas_wy5, "czas_wy5", 20},
    {&tim_fun, "tim_fun", 21}, {&ee_kol, "ee_kol", 23}, {&opcje_wy1, "opcje_wy1", 24}, {&opcje_wy2, "opcje_wy2", 25},
    {&opcje_wy3, "opcje_wy3", 26}, {&opcje_wy4, "opcje_wy4", 27}, {&opcje_wy5, "opcje_wy5", 28}, {&ee_gt_we, "ee_gt_we", 29},
    {&ee_gt_wy, "ee_gt_wy", 30}, {&ee_gt_al, "ee_gt_al", 31}, {&lista_lwy1, "lista_lwy1", 32}, {&lista_lwy2, "lista_lwy2", 33},
    {&lista_lwy3, "lista_lwy3", 34}, {&lista_lwy4, "lista_lwy4", 35}, {&lista_lwy5, "lista_lwy5", 36}, {&opc_man, "opc_man", 37},
    {&sygn_man, "sygn_man", 38}, {&ac_trdel, "ac_trdel", 39}, {&ee_spgr, "ee_spgr", 40}, {&we_strefy0, "we_strefy0", 46},
    {&we_strefy1, "we_strefy1", 47}, {&czulosc_we, "czulosc_we", 48}, {&typ_czujnik, "typ_czujnik", 56}, {&typ_wejscia, "typ_wejscia", 64},
    {&czas_na_we, "czas_na_we", 72}, {&opcje_we, "opcje_we", 80}, {&timer_0, "timer_0", 88}, {&timer_1, "timer_1", 92},
    {&timer_2, "timer_2", 96}, {&timer_3, "timer_3", 100}, {&ee_ilrng, "ee_ilrng", 104}, {&licz_ll1, "licz_ll1", 105},
    {&licz_ll2, "licz_ll2", 106}, {&licz_ll3, "licz_ll3", 107}, {&we_blkc_s0, "we_blkc_s0", 108}, {&we_blkc_s1, "we_blkc_s1", 109},
    {&tawl_min, "tawl_min", 110}, {&fun_aux, "fun_aux", 111}, {&tel_dwnl, "tel_dwnl", 112}, {&has_cent, "has_cent", 120},
    {&has_komp, "has_komp", 123}, {&haslo_serw, "haslo_serw", 126}, {&czas_tlm, "czas_tlm", 132}, {&maxcz_tlm, "maxcz_tlm", 134},
    {&kont_s1, "kont_s1", 137}, {&nkont_s1, "nkont_s1", 139}, {&we_blks_s0, "we_blks_s0", 141}, {&we_blks_s1, "we_blks_s1", 142},
    {&ee_swtch3, "ee_swtch3", 143}, {&ee_swtch4, "ee_swtch4", 144}, {&kor_RTC, "Kor_RTC", 145}, {&_KasAlarmuStr1, "_KasAlarmuStr1", 148},
    {&_KasAlarmuStr2, "_KasAlarmuStr2", 149}, {&_OpcjeSystem5, "_OpcjeSystem5", 150}, {&nr_tel_s1, "nr_tel_s1", 43776}, {&nr_tel_s2, "nr_tel_s2", 43784},
    {&id_s1, "id_s1", 43792}, {&id_s2, "id_s2", 43794}, {&format_s1, "format_s1", 43796}, {&format_s2, "format_s2", 43797},
    {&opcje_mon, "opcje_mon", 43798}, {&zd_sys1_s1, "zd_sys1_s1", 43800}, {&zd_sys2_s1, "zd_sys2_s1", 43801}, {&zd_sys3_s1, "zd_sys3_s1", 43802},
    {&zd_sys1_s2, "zd_sys1_s2", 43803}, {&zd_sys2_s2, "zd_sys2_s2", 43804}, {&zd_sys3_s2, "zd_sys3_s2", 43805}, {&zd_we_s1, "zd_we_s1", 43806},
    {&zd_we_s2, "zd_we_s2", 43807}, {&_ac_trbl, "_ac_trbl", 43808}, {&_ac_rest, "_ac_rest", 43809}, {&_batt_trbl, "_batt_trbl", 43810},
    {&_batt_rest, "_batt_rest", 43811}, {&_ovl_out1, "_ovl_out1", 43812}, {&_ovl_o1res, "_ovl_o1res", 43813}, {&_ovl_out2, "_ovl_out2", 43814},
    {&_ovl_o2res, "_ovl_o2res", 43815}, {&_ovl_aux, "_ovl_aux", 43816}, {&_ovl_axres, "_ovl_axres", 43817}, {&_progs_on, "_progs_on", 43818},
    {&_progs_off, "_progs_off", 43819}, {&_dwnl_start, "_dwnl_start", 43820}, {&_dwnl_end, "_dwnl_end", 43821}, {&_bzp_trbl, "_bzp_trbl", 43822},
    {&_bzp_res, "_bzp_res", 43823}, {&_tlm_trbl, "_tlm_trbl", 43824}, {&_ovr_stm, "_ovr_stm", 43825}, {&_rtc_err, "_rtc_err", 43826},
    {&_ram_err, "_ram_err", 43827}, {&_restart, "_restart", 43828}, {&_test_tlm, "_test_tlm", 43829}, {&_rtc_prog, "_rtc_prog", 43830},
    {&_alrm_fik, "_alrm_fik", 43831}, {&_alrm_pan, "_alrm_pan", 43832}, {&_alrm_auxk, "_alrm_auxk", 43833}, {&_alrm_tmpm, "_alrm_tmpm", 43834},
    {&_alrm_3h, "_alrm_3h", 43835}, {&zd_str0_s1, "zd_str0_s1", 43836}, {&zd_str1_s1, "zd_str1_s1", 43837}, {&zd_str0_s2, "zd_str0_s2", 43838},
    {&zd_str1_s2, "zd_str1_s2", 43839}, {&_arm_s0, "_arm_s0", 43840}, {&_dis_s0, "_dis_s0", 43841}, {&_we_blks0, "_we_blks0", 43842},
    {&_part_s0, "_part_s0", 43843}, {&_arm_sil0, "_arm_sil0", 43844}, {&_arm_bp0, "_arm_bp0", 43845}, {&_dur_s0, "_dur_s0", 43846},
    {&_kd_qarm0, "_kd_qarm0", 43847}, {&_arm_s1, "_arm_s1", 43848}, {&_dis_s1, "_dis_s1", 43849}, {&_we_blks1, "_we_blks1", 43850},
    {&_part_s1, "_part_s1", 43851}, {&_arm_sil1, "_arm_sil1", 43852}, {&_arm_bp1, "_arm_bp1", 43853}, {&_dur_s1, "_dur_s1", 43854},
    {&_kd_qarm1, "_kd_qarm1", 43855}, {&_alarm_lin, "_alarm_lin", 43856}, {&_tamp_lin, "_tamp_lin", 43864}, {&_viol_lin, "_viol_lin", 43872},
    {&_rest_lin, "_rest_lin", 43880}, {&_tmplin_res, "_tmplin_res", 43888}, {&nr_tel0, "nr_tel0", 43896}, {&nr_tel1, "nr_tel1", 43904},
    {&nr_tel2, "nr_tel2", 43912}, {&nr_tel3, "nr_tel3", 43920}, {&kom1, "kom1", 43928}, {&kom2, "kom2", 43976},
    {&str_kom, "str_kom", 44024}, {&KK_S1_ST1, "KK_S1_ST1", 44028}, {&KK_S1_ST2, "KK_S1_ST2", 44029}, {&KK_S2_ST1, "KK_S2_ST1", 44030},
    {&KK_S2_ST2, "KK_S2_ST2", 44031},
};

// Adding or removing a row stops the build until the matching size constant is changed as well, so
// a row lost by accident is noticed. The checks compare counts only; a wrong location or a
// repeated record passes them.
static_assert(std::size(kHalkTable) == kHalkTableSize);
static_assert(std::size(kZolTable) == kZolTableSize);
static_assert(std::size(kDaxTable) == kDaxTableSize);

// N is deduced from the array, so the reserved room matches the table exactly and needs no
// separate count.
template <size_t N>
void BuildTable(const TableEntry (&table)[N])
{
    // Clearing first leaves just the new family's records in the dictionary. Records the new table
    // does not list keep their old name and location: after Halk and then Dax, wiek still holds 6
    // although the dictionary no longer contains it. IsParamDefined on such a record speaks of the
    // earlier table.
    ParamDictionary.clear();
    ParamDictionary.reserve(N);
    for (const TableEntry& e : table) {
        ParamDictionary.push_back(e.record);
        e.record->name = QString::fromLatin1(e.name);
        // Overwrites any location SetParamLocation has set before, so definitions have to be
        // applied after the build, and again after each further one.
        e.record->a = e.location;
    }
}

// Changes only a..z, by the fixed distance of 32 between the cases ('a' 97 becomes 'A' 65).
// Digits, underscores and letters outside ASCII stay as they are, and the result does not depend
// on the system's language settings.
char16_t FoldAsciiLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool SameParamName(const QString& x, const QString& y)
{
    // Equal lengths are required before the loop, which indexes both texts with the same i. Two
    // empty names count as equal.
    if (x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (FoldAsciiLetter(x[i].unicode()) != FoldAsciiLetter(y[i].unicode())) return false;
    return true;
}

} // namespace

// The three Build functions write to global objects that have constructors, so they must not be
// called from static initialisers of other source files, where those objects may not exist yet.
// Calling one again restores its built-in names and locations.
void BuildHalkParamTable() { BuildTable(kHalkTable); }
void BuildZolParamTable() { BuildTable(kZolTable); }
void BuildDaxParamTable() { BuildTable(kDaxTable); }

void SetParamLocation(const QString& name, uint16_t location)
{
    // The search covers the current dictionary only, so a name known to another family changes
    // nothing, and an unknown name is passed over without a report. Case is ignored: "KOR_RTC"
    // finds "Kor_RTC". The loop does not stop at a match, so every record of that name would move.
    // The location is stored unchecked; ParamLocation tests it at each use.
    for (ParamDef* p : ParamDictionary)
        if (SameParamName(p->name, name)) p->a = location;
}

QString ParamDumpLine(const ParamDef& p)
{
    // The name and at least one blank fill 13 characters: "ee_swtch1" and
    // four blanks, then " : $".
    QString line = p.name;
    PadRight(line, 13);
    line += QStringLiteral(" : $") + HexText(p.a);
    // The stars make entries without a place in this panel version stand out among the ordinary
    // locations in the dump.
    if (p.a == kParamUndefined) line += QStringLiteral("  ******");
    return line;
}

void DumpParamDictionary()
{
    // Clearing comes before the loop so that lines of an earlier dump are not taken for entries of
    // the current table. The lines follow the dictionary's order, and locations moved since the
    // build appear with their new values.
    ClearTrace(TraceMemo::M2);
    for (const ParamDef* p : ParamDictionary) TraceLine2(ParamDumpLine(*p));
}

// Every value from kParamUndefined upwards counts as undefined, not just the mark itself.
bool IsParamDefined(const ParamDef& p) { return p.a < kParamUndefined; }

int ParamLocation(const ParamDef& p, int offset)
{
    // This test comes before the range check so that a parameter the panel version lacks raises
    // its own exception type, which a caller can tell apart from a bad offset.
    if (!IsParamDefined(p)) throw UndefinedFieldError("parameter not defined for this panel version");
    // The sum is formed in int, since in 16 bits a high location plus an offset could wrap round
    // to a small value and pass the check below.
    const int location = int(p.a) + offset;
    // A negative offset is refused even where the sum would lie inside the image: location 11 with
    // offset -1 gives 10, a byte of another field. The upper limit is the image and not the field,
    // so in the Halk table offset 1 from ee_swtch1 at 11 is accepted and reaches ee_swtch2 at 12.
    // Only one byte is checked; for a field of several bytes the last offset has to be tested too.
    if (offset < 0 || location >= kPanelDataSize) ThrowRange("parameter field outside the data image");
    return location;
}

// Returns a reference, so an assignment to the result writes the panel data directly. When
// ParamLocation throws, PanelByte is not called and nothing is changed.
uint8_t& ParamByte(const ParamDef& p, int offset) { return PanelByte(ParamLocation(p, offset)); }

// Gives the records of all three families whichever table is in use, for work that must also reach
// those missing from ParamDictionary. The list is put together on the first call and kept; it
// holds pointers, so names and locations read through it are the current ones. A record whose
// table was never built has no name from a table yet.
const std::vector<ParamDef*>& AllParamRecords()
{
    static const std::vector<ParamDef*> all = [] {
        std::vector<ParamDef*> v;
        // Skips a record already in the list, comparing addresses and not names, because names can
        // differ between tables. kor_RTC occurs in all three but is added once, at its Halk
        // position. The search is linear for each entry, which is enough for a few hundred records
        // listed once.
        auto add = [&v](ParamDef* r) {
            for (ParamDef* x : v)
                if (x == r) return;
            v.push_back(r);
        };
        // The order of these loops sets the order of the result: the Halk records first, then
        // those new in the Zol table, then those found only in the Dax table.
        for (const TableEntry& e : kHalkTable) add(e.record);
        for (const TableEntry& e : kZolTable) add(e.record);
        for (const TableEntry& e : kDaxTable) add(e.record);
        return v;
    }();
    return all;
}

} // namespace zel
