#include "core/db/CoreSchema.h"

#include "core/db/Schema.h"
#include "core/db/SqlDialect.h"

namespace core {

namespace {
const QString kOwner = QStringLiteral("core");

QString s(const char* text) { return QString::fromUtf8(text); }

// The schema steps this program knows. A new database has them all: their renames and drops
// were written for files of older versions and must never run on a database made here.
// "200703.G" is an older version's step that the accounting export asks for.
void declareParams()
{
    // The key is compared without regard to case, so two spellings of one key cannot coexist.
    Schema::Declare(TableBuilder(s("tblParams"), kOwner)
                        .TextCi(s("paramName"))
                        .NotNull()
                        .Text(s("paramValue"))
                        .Text(s("paramDescription"))
                        .Key({s("paramName")}));

    // Rows are written by the catalogue run at start-up; the number is set by that run, never by the engine.
    Schema::Declare(TableBuilder(s("tblHotelParams"), kOwner)
                        .Long(s("HotelParamsID"))
                        .NotNull()
                        .TextCi(s("HotelParamText"))
                        .Text(s("HotelParamPrompt"))
                        .Long(s("HotelParamType"))
                        .Memo(s("HotelParamInfo"))
                        .Long(s("HotelParamDependency"), 0)
                        .Text(s("Category"))
                        .Key({s("HotelParamsID")})
                        .Unique({s("HotelParamText")}));

    // Ids are compared exactly: not case-insensitive. The table has no first rows: a new database
    // gets its "done" rows from the start-up (mDbUpdate::RecordNewDatabase), while an older one
    // must keep the rows it has, or updates it never ran would count as done.
    Schema::Declare(TableBuilder(s("dbUpdate"), kOwner).Text(s("id")).NotNull().Text(s("state")).Key({s("id")}));
}

void declareUsers()
{
    Schema::Declare(TableBuilder(s("tblUsers"), kOwner)
                        .Id(s("ID"))
                        .TextCi(s("Name"))
                        .TextCi(s("LoginName"))
                        .Text(s("Password"))
                        .Unique({s("Name")})
                        .Index({s("LoginName")}));

    Schema::Declare(TableBuilder(s("tblRights"), kOwner)
                        .Long(s("RightID"))
                        .NotNull()
                        .Text(s("RightDescription"))
                        .TextCi(s("RightCode"))
                        .Long(s("Sequence"))
                        .Key({s("RightID")}));

    // A right granted twice is one row; a user's rights go with the user.
    Schema::Declare(TableBuilder(s("tblUserRights"), kOwner)
                        .Long(s("UserID"))
                        .NotNull()
                        .Long(s("RightID"))
                        .NotNull()
                        .Unique({s("UserID"), s("RightID")})
                        .GoesWith(s("UserID"), s("tblUsers"), s("ID")));
}

// The desk renames, deletes and adds languages and countries: the built-in ones go into an empty
// table only, so a code typed over is never written again beside it.
void declareLanguage()
{
    Schema::Declare(TableBuilder(s("tblLanguage"), kOwner)
                        .Id(s("ID"))
                        .TextCi(s("Code"))
                        .NotNull()
                        .Text(s("Name"))
                        .Unique({s("Code")})
                        .RowsIntoEmptyTable()
                        .Row({{s("Code"), s("NL")}, {s("Name"), s("Nederlands")}})
                        .Row({{s("Code"), s("EN")}, {s("Name"), s("Engels")}}));

    // One row per language and word; a word already present is never added twice. Whether it is
    // present is asked of its code folded to lower case, accented letters too.
    Schema::Declare(TableBuilder(s("tblDictionary"), kOwner)
                        .Id(s("ID"))
                        .TextCi(s("Code"))
                        .NotNull()
                        .Text(s("Text"))
                        .Unique({s("Code")})
                        .IndexOn(s("ix_tbldictionary_codekey"), [](const Database& db) { return db.Dialect().CiKey(s("Code")); }));

    // Code2 and Code3 are gone after the country rebuild but the country window still shows them.
    Schema::Declare(TableBuilder(s("tblCountries"), kOwner)
                        .Id(s("ID"))
                        .Text(s("Code10"))
                        .TextCi(s("Name"))
                        .Text(s("Nat"))
                        .Text(s("Code2"))
                        .Text(s("Code3"))
                        .Unique({s("Name")})
                        .Index({s("Code10")})
                        .RowsIntoEmptyTable()
                        .Row({{s("Code10"), s("XX")}, {s("Name"), s("UNKNOWN")}}));
}

void declareNumbers()
{
    // Numbers used to spread a range of days (or half days) over rows. Two years covers the
    // sync window and a year-long stay counted in half days; longer ranges are added on demand.
    TableBuilder numbers(s("tblGetallen"), kOwner);
    numbers.Long(s("nummer")).NotNull().Key({s("nummer")}).MatchOn({s("nummer")});
    for (int n = 0; n <= kNumbersSeeded; ++n)
        numbers.Row({{s("nummer"), n}});
    Schema::Declare(numbers);

    // One row, for unions that select constants.
    Schema::Declare(TableBuilder(s("DUAL"), kOwner).Long(s("Dummy"), 0).Row({{s("Dummy"), 0}}));
}

void declareSessions()
{
    // Who has the database open: each running program keeps its row's heartbeat fresh, so a
    // workstation can tell whether it is alone without a lock file. A desk waiting for another's
    // write lock beats on: on a server its heartbeat does not wait for that lock.
    Schema::Declare(TableBuilder(s("tblSessions"), kOwner)
                        .OwnRows()
                        .Id(s("ID"))
                        .TextCi(s("Workstation"))
                        .Text(s("UserName"))
                        .Long(s("ProcessID"), 0)
                        .Date(s("Started"))
                        .Date(s("Heartbeat"))
                        .Index({s("Heartbeat")}));

    // Named markers held by one workstation at a time (the channel import's WebLock among them).
    Schema::Declare(TableBuilder(s("tblLocks"), kOwner)
                        .TextCi(s("LockName"))
                        .NotNull()
                        .Text(s("Workstation"))
                        .Date(s("Taken"))
                        .Key({s("LockName")}));
}
}  // namespace

void DeclareSchema()
{
    declareParams();
    declareUsers();
    declareLanguage();
    declareNumbers();
    declareSessions();
}

}  // namespace core
