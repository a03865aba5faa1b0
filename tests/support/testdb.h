#pragma once

#include <string>

namespace testsupport {

// Conninfo of a database on the test cluster (from the ERP_TEST_PG* variables
// that ./run test sets).
std::string conninfoFor(const std::string& dbname);

// A fresh database copied from the template (ERP_TEST_TEMPLATE, default
// erp_template) for the life of the object; dropped on destruction.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& prefix = "t");
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    const std::string& conninfo() const { return conninfo_; }
    // Runs SQL (several statements allowed) on the database; throws on error.
    void exec(const std::string& sql) const;

private:
    std::string name_;
    std::string conninfo_;
};

}  // namespace testsupport
