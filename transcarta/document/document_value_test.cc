/*
 * Checks what templates and the JSON writer get to see of an assembled Document. Sample builds one
 * message, and both tests read it: the first through platform::Value, by field, method, map key
 * and list position, the second as one whole JSON text. A change to Sample therefore has to be
 * carried into the expectations of both.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fmt.h"
#include "platform/json_writer.h"
#include "platform/value.h"
#include "transcarta/document/assembly_testing.h"
#include "transcarta/document/document.h"

namespace document {
namespace {

using platform::Kind;
using platform::Value;

// A small record with every kind of list entry, folding on.
testing::Assembled Sample() {
  std::string m(testing::kHead);
  m += "RFF+HIS:MEDICOM'\n";
  m += "S01+1'\nNAD+MS+++Afzender'\n";
  // The name parts Bakker, M.J. and de are put together as M.J. de Bakker, which both tests
  // expect.
  m += "S01+3'\nNAD+GP+01110001:AGB++Bakker:M.J.:de'\nCOM+033-4610000:TE'\n";
  m += "S02+1'\nPNA+PAT+P1::999999990++LN:Vries+FN:Jan'\nDTM+329:19540218:102'\n";
  // The code R96.00 comes out as R96, and the angle brackets in the title are there to be escaped
  // in the JSON.
  m += "S03+E1+EPI'\nDTM+194:20200101:102'\nS04+1'\nCIN+DI+R96.00:ICPC1V00::Astma <b>'\n";
  // The older contact: its measurement gives the one filled Results list, and the ampersand in its
  // line has to come out escaped in the JSON.
  m += "S06+1+:::Consult'\nDTM+193:20211115:102'\nRFF+G1:3'\n"
       "S07+1+S'\nFTX+ZZZ+++Hoofdpijn & koorts'\nRFF+G3:E1'\n"
       "S08+1'\nINV+1+:::Glucose ('\nRSL+NV+5.6++:::mmol/l+1'\n"
       "S11+1+C'\nCLI+VRS+2167751:HPK::PARACETAMOL 500MG'\nQTY+46:30'\nDTM+7:20211115:102'\nFTX+PRE+++3dd1'\n";
  // The same medicine again, at a later date and with 20 instead of 30: folding puts both under
  // one name, headed by this one.
  m += "S06+2+:::Consult'\nDTM+193:20211201:102'\nRFF+G1:3'\n"
       "S07+1+S'\nFTX+ZZZ+++Beter'\n"
       "S11+1'\nCLI+VRS+2167751:HPK::PARACETAMOL 500MG'\nQTY+46:20'\nDTM+7:20211201:102'\n";
  m += "UNT+1+1'\n";
  auto a = testing::AssembleMessage(m);
  // Fixed, so that the JSON is the same on every run; the 500000000 nanoseconds are written as .5
  // after the seconds.
  a.doc.Created = platform::Time::Date(2021, 12, 1, 12, 30, 0, 500000000);
  return a;
}

TEST(DocumentValue, FieldsMethodsAndMaps) {
  auto a = Sample();
  ASSERT_FALSE(a.err) << a.err.Text();
  // A Document cannot be copied, so d refers to a.doc, and a has to stay alive while d and the
  // values taken from it are used.
  Value d = platform::ValueOf(a.doc);
  EXPECT_EQ(d.type()->name, "document.Document");
  EXPECT_EQ(d.FieldValue("HIS").AsString(), "MEDICOM");
  EXPECT_EQ(d.FieldValue("Created").kind(), Kind::kTime);

  Value walker_holder;
  // FindField returns a hidden field as well, so whoever looks one up has to heed the flag.
  const platform::Field* walker = d.FindField("parser", &walker_holder);
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->hidden);

  Value recv;
  const platform::Method* name = d.FindMethod("GetPractitionerName", &recv);
  ASSERT_NE(name, nullptr);
  Value arg = Value::String("3");
  EXPECT_EQ(recv.Call(*name, {&arg, 1}).value.AsString(), "M.J. de Bakker");

  Value active = d.FieldValue("EpisodeActive");
  EXPECT_EQ(active.type()->name, "map[string]bool");
  bool found = false;
  EXPECT_TRUE(active.Get("E1", &found).AsBool());
  EXPECT_TRUE(found);
  // A missing key also reads as false; only found tells it from a key that is there.
  EXPECT_FALSE(active.Get("E9", &found).AsBool());
  EXPECT_FALSE(found);

  Value index = d.FieldValue("MedicationMap");
  EXPECT_EQ(index.type()->name, "map[string]*document.MedicationPrescription");
  EXPECT_TRUE(index.Get("nothing").IsNil());
  // The name leads to the head, the prescription of 1 December with 20, not to the older one with
  // 30.
  EXPECT_EQ(index.Get("PARACETAMOL 500MG").FieldValue("Quantity").AsString(), "20 stuks");

  Value meds = d.FieldValue("Medication");
  EXPECT_EQ(meds.type()->name, "document.MedicationPrescriptions");
  ASSERT_EQ(meds.Len(), 1u);
  Value head = meds.At(0);
  EXPECT_EQ(head.type()->name, "*document.MedicationPrescription");
  EXPECT_EQ(head.FieldValue("Recipe").AsString(), "PARACETAMOL 500MG");  // promoted from the leaf
  // Two prescriptions were read and Fold counts both, so the head is in its own Fold list.
  EXPECT_EQ(head.FieldValue("Fold").Len(), 2u);
  std::string text;
  ASSERT_TRUE(head.AppendTextForm(&text));
  // Empty fields keep their label, and the older prescription's 3dd1 does not carry over to the
  // head.
  EXPECT_EQ(text, "start=2021-12-01 end= recipe=PARACETAMOL 500MG instr= qty=20 stuks chronic=false");

  Value journal = d.FieldValue("Journal");
  EXPECT_EQ(journal.type()->name, "document.JournalEntries");
  ASSERT_EQ(journal.Len(), 2u);
  // Newest first, so position 0 is the contact of 1 December. It has no S08 group, and a list
  // never filled is nil.
  EXPECT_TRUE(journal.At(0).FieldValue("Results").IsNilList());
  EXPECT_EQ(journal.At(1).FieldValue("Results").Len(), 1u);

  // Missing extra values read as no value.
  EXPECT_FALSE(d.FieldValue("Extra").Get("csrf_token").IsValid());
}

// Compares the whole text, so a field added, renamed or moved shows up here. Lists never filled
// are null while the empty Extra map is an empty object; the hidden parser field and Fold do not
// appear.
TEST(DocumentValue, Json) {
  auto a = Sample();
  ASSERT_FALSE(a.err) << a.err.Text();
  std::string out;
  ASSERT_FALSE(platform::AppendJson(platform::ValueOf(a.doc), &out));
  // Checked against an independent encoder: decoding this into the records'
  // field layout and encoding it again gives the same bytes.
  EXPECT_EQ(
      out,
      R"json({"Encoding":"UTF-8",)json"
      R"json("HIS":"MEDICOM",)json"
      R"json("Created":"2021-12-01T12:30:00.5Z",)json"
      R"json("GP":{"anchor":"3","name":"M.J. de Bakker","func_type":"GP","function":"Huisarts","address":"","telephone":"033-4610000","fax":"","mobile":"","agb":"01110001"},)json"
      R"json("Pharmacy":{"anchor":"","name":"","func_type":"","function":"","address":"","telephone":"","fax":"","mobile":"","agb":""},)json"
      R"json("Practitioners":null,)json"
      R"json("Patient":{"id":"P1","name":"Jan","structured_name":{"Firstname":"","Lastname":"Jan","Spousename":"","Title":"","Initials":""},"address":"","structured_address":{"Street":"","Housenumber":"","Postcode":"","City":""},"birthdate":{"date":"19540218","format":"CCYYMMDD"},"gender":"","bsn":"999999990","other_fields":null,"memos":null},)json"
      R"json("Memo":"",)json"
      R"json("EpisodeActive":{"E1":true},)json"
      R"json("Episodes":[{"Anchor":"E1","SortPriority":50,"Date":{"date":"20200101","format":"CCYYMMDD"},"EndDate":{"date":"","format":""},"Type":"E","Title":"Astma \u003cb\u003e","Description":"","ICPC":"R96"}],)json"
      R"json("Indicators":null,)json"
      R"json("Medication":[{"start_date":{"date":"20211201","format":"CCYYMMDD"},"end_date":{"date":"","format":""},"recipe":"PARACETAMOL 500MG","instructions":"","quantity":"20 stuks","chronic":false,"continuous":false,"prescriber":"","guarded":false,"magistral":false,"mag_oms":"","knmp":"","hpk":"2167751","gpk":"","atc":"","prk":"","hpk_oms":"","gpk_oms":"","atc_oms":"","prk_oms":""}],)json"
      R"json("MedicationMap":{"PARACETAMOL 500MG":{"start_date":{"date":"20211201","format":"CCYYMMDD"},"end_date":{"date":"","format":""},"recipe":"PARACETAMOL 500MG","instructions":"","quantity":"20 stuks","chronic":false,"continuous":false,"prescriber":"","guarded":false,"magistral":false,"mag_oms":"","knmp":"","hpk":"2167751","gpk":"","atc":"","prk":"","hpk_oms":"","gpk_oms":"","atc_oms":"","prk_oms":""}},)json"
      R"json("Journal":[{"Author":"3","AuthorName":"M.J. de Bakker","Kind":"Consult","Date":{"date":"20211201","format":"CCYYMMDD"},"Lines":[{"kind":"","soep":"S","text":"Beter","episode":"","medication":false}],"Results":null},{"Author":"3","AuthorName":"M.J. de Bakker","Kind":"Consult","Date":{"date":"20211115","format":"CCYYMMDD"},"Lines":[{"kind":"","soep":"S","text":"Hoofdpijn \u0026 koorts","episode":"E1","medication":false}],"Results":[{"kind":"Glucose","identification":"Buiten normaalwaarden","result":"5.6 mmol/l","description":"","episode":""}]}],)json"
      R"json("Extra":{},)json"
      R"json("Sender":{"anchor":"1","name":"Afzender","func_type":"MS","function":"Verzender","address":"","telephone":"","fax":"","mobile":"","agb":""},)json"
      R"json("Recipient":{"anchor":"","name":"","func_type":"","function":"","address":"","telephone":"","fax":"","mobile":"","agb":""}})json");
}

}  // namespace
}  // namespace document
