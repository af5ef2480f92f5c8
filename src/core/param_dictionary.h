#pragma once
// The parameter dictionary: every field of the data image that the editors,
// the sessions and the keypads address by name. A parameter record holds the
// field's name and its location in PanelData for the open panel version;
// location 1023 means the version has no such field. The records are global
// objects used directly by name (we_strefy0.a); ParamDictionary lists the
// records of the open version's family table in table order and is walked
// only by the dictionary itself and by the hex view.
#include <QString>
#include <cstdint>
#include <vector>

namespace zel {

// Location of a parameter the open panel version does not have.
inline constexpr uint16_t kParamUndefined = 1023;
// Longest name a record holds.
inline constexpr int kParamNameMax = 255;

struct ParamDef {
    QString name;                 // at most 255 characters
    uint16_t a = kParamUndefined; // first byte in PanelData
};

// The 289 parameter records.
// Halk table (171), also the 108 records the Dax table shares.
extern ParamDef wersja_ROM, wiek, haslo_serw, ee_swtch1, ee_swtch2, ee_swtch3;
extern ParamDef ee_swtch4, kor_RTC, czas_tlm, ee_gt_we, ee_gt_wy, ee_gt_al;
extern ParamDef licz_ll1, licz_ll2, licz_ll3, we_strefy0, we_strefy1, we_strefy2;
extern ParamDef we_strefy3, we_wysw_s0, we_wysw_s1, we_wysw_s2, we_wysw_s3, we_blkc_s0;
extern ParamDef we_blkc_s1, we_blkc_s2, we_blkc_s3, opc_str0, sygn_str0, opc_str1;
extern ParamDef sygn_str1, opc_str2, sygn_str2, opc_str3, sygn_str3, timer_0;
extern ParamDef typ_wy1, lista_lwy1, czas_wy1, opcje_wy1, typ_wy2, lista_lwy2;
extern ParamDef czas_wy2, opcje_wy2, typ_wy3, lista_lwy3, czas_wy3, opcje_wy3;
extern ParamDef typ_wy4, lista_lwy4, czas_wy4, opcje_wy4, typ_wy5, lista_lwy5;
extern ParamDef czas_wy5, opcje_wy5, typ_wy6, lista_lwy6, czas_wy6, opcje_wy6;
extern ParamDef zd_we_s1, zd_we_s2, zd_sys1_s1, zd_sys2_s1, zd_sys1_s2, zd_sys2_s2;
extern ParamDef czulosc_we, typ_czujnik, typ_wejscia, t_nar_max, t_braku_max, czas_na_we;
extern ParamDef opcje_we, tel_dwnl, has_cent, has_komp, ac_trdel, ee_kol;
extern ParamDef ee_ilrng, format_s1, format_s2, opcje_mon, timer_1, timer_2;
extern ParamDef timer_3, tim_fun, adr_man, ee_spgr, nr_tel_s1, nr_tel_s2;
extern ParamDef id_s1_lin, id_s1_str0, id_s1_str1, id_s1_str2, id_s1_str3, id_s1_syst;
extern ParamDef id_s2_lin, id_s2_str0, id_s2_str1, id_s2_str2, id_s2_str3, id_s2_syst;
extern ParamDef _wewy_us, _tm_kktr, _ac_trbl, _ac_rest, _batt_trbl, _batt_rest;
extern ParamDef _ovl_out1, _ovl_o1res, _ovl_out2, _ovl_o2res, _ovl_aux, _ovl_axres;
extern ParamDef _prnt_err, _prnt_res, _progs_on, _progs_off, _dwnl_start, _dwnl_end;
extern ParamDef _alarm_lin, _tamp_lin, _trbl_lin, _viol_lin, _rest_lin, _tmplin_res;
extern ParamDef _trblin_res, _zd_str0, _zd_str1, _zd_str2, _zd_str3, zd_str0_s1;
extern ParamDef zd_str1_s1, zd_str2_s1, zd_str3_s1, zd_str0_s2, zd_str1_s2, zd_str2_s2;
extern ParamDef zd_str3_s2, nr_tel0, nr_tel1, nr_tel2, nr_tel3, nr_tel4;
extern ParamDef nr_tel5, nr_tel6, nr_tel7, str_kom, kom1, we_blks_s0;
extern ParamDef kom2, we_blks_s1, kom3, we_blks_s2, kom4, we_blks_s3;
extern ParamDef tawl_min, twd_lc1, twd_lc2, twd_lc3, _ovl_out4, _ovl_o4res;
extern ParamDef _tlm_trbl, _ovr_stm, _rtc_err, _ram_err, _restart, _test_tlm;
extern ParamDef _ovl_out7, _ovl_o7res, _rev_date;
// Zol table's own records (77; it shares kor_RTC).
extern ParamDef WersjaROM, Rok_RTC, iOpcje1, iOpcje2, iOpcje3, iOpcjeT1;
extern ParamDef iMaxBrakTel, iMaxBrakAC, IleDzwonk, iCzasNaWy, iCzasAlMan, iCzasOpSygn;
extern ParamDef iCzasAlSygn, TypCzWe0, FltrWe0, iFormatS2, iFormatS1, OkresZaw;
extern ParamDef NrStacji1, NrStacji2, KodyAlWe, PanicKpd, FireKpd, AuxKpd;
extern ParamDef KodySabWe, KodDuress, Kod3PErr, KodSabKpd, KodyRAlWe, IdCentr;
extern ParamDef RESabKpd, KodyRSaWe, OkresTMO, KodyZal, KodZalWe, KodQuickA;
extern ParamDef KodyWyl, KodWylWe, KodKasAl, KdSyst1, KdSyst2, iOpcje4;
extern ParamDef ReSyst1, iOpcje5, NrKomp, HasKomp, HasCent, CzasTMO;
extern ParamDef TypOut2, TypOut3, CzasOut2, CzasOut3, OpznOut2, OpznOut3;
extern ParamDef KodyBlk, KodyRBlk, StanCSv, WrBlkAdr, NoweHas, HasloMst;
extern ParamDef HasloUz1, HasloUz2, HasloUz3, HasloUz4, HasloUz5, HasloSerw;
extern ParamDef OpisUz1, OpisUz2, OpisUz3, OpisUz4, OpisUz5, OpisUzM;
extern ParamDef OpisWe0, OpisWe1, OpisWe2, OpisWe3, OpisWe4;
// Dax table's own records (41).
extern ParamDef opc_man, sygn_man, fun_aux, maxcz_tlm, kont_s1, nkont_s1;
extern ParamDef _KasAlarmuStr1, _KasAlarmuStr2, _OpcjeSystem5, id_s1, id_s2, zd_sys3_s1;
extern ParamDef zd_sys3_s2, _bzp_trbl, _bzp_res, _rtc_prog, _alrm_fik, _alrm_pan;
extern ParamDef _alrm_auxk, _alrm_tmpm, _alrm_3h, _arm_s0, _dis_s0, _we_blks0;
extern ParamDef _part_s0, _arm_sil0, _arm_bp0, _dur_s0, _kd_qarm0, _arm_s1;
extern ParamDef _dis_s1, _we_blks1, _part_s1, _arm_sil1, _arm_bp1, _dur_s1;
extern ParamDef _kd_qarm1, KK_S1_ST1, KK_S1_ST2, KK_S2_ST1, KK_S2_ST2;

// Number of parameter records and of the entries of each family table.
inline constexpr int kParamRecordCount = 289;
inline constexpr int kHalkTableSize = 171;
inline constexpr int kZolTableSize = 78;
inline constexpr int kDaxTableSize = 149;

// The records of the open version's family table, in table order.
extern std::vector<ParamDef*> ParamDictionary;

// Replace ParamDictionary by one family's table, writing every record's name
// and built-in location.
void BuildHalkParamTable();
void BuildZolParamTable();
void BuildDaxParamTable();

// Every entry whose name equals the given one (letters A..Z compared without
// regard to case) gets the location.
void SetParamLocation(const QString& name, uint16_t location);

// Lists the dictionary in the trace memo M2 (cleared first): one line per
// entry, the name filled with blanks to 13 characters, " : $", the location in
// hexadecimal, and "  ******" for an undefined parameter.
void DumpParamDictionary();
// One line of that listing.
QString ParamDumpLine(const ParamDef& p);

// Bounds of a record's field. A record is defined when its location lies in
// the image and is not 1023.
bool IsParamDefined(const ParamDef& p);
// Location of byte `offset` of the record's field; throws RangeError when the
// record is undefined or the byte lies outside the image.
int ParamLocation(const ParamDef& p, int offset = 0);
// The byte itself, bounds-checked the same way.
uint8_t& ParamByte(const ParamDef& p, int offset = 0);

// Every parameter record once (289): the Halk table's, then the Zol and
// Dax tables' own ones.
const std::vector<ParamDef*>& AllParamRecords();

} // namespace zel
