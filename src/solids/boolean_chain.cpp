#include "solids/boolean_chain.h"

#include <utility>
#include <vector>

bool BooleanChain::apply(const TriMesh& tool, int32_t op, std::string& msg) {
    Solid out;
    if (!combine(tool, op, out, msg)) return false;
    commit(std::move(out));
    return true;
}

void BooleanChain::commit(Solid&& result) { current_.front() = std::move(result); }

bool BooleanChain::combine(const TriMesh& tool, int32_t op, Solid& out, std::string& msg) {
    const bool difference = op == BoolDifference;
    if (!started_) {
        std::vector<Solid> first;
        if (!checkBooleanPieces(msg, {&mesh_}, first, difference ? "El sólido del que se resta" : "Uno de los sólidos"))
            return false;
        current_ = std::move(first);
        mesh_ = TriMesh{};
        started_ = true;
    }
    std::vector<Solid> tools;
    if (!checkBooleanPieces(msg, {&tool}, tools, difference ? "El sólido que se resta" : "Uno de los sólidos"))
        return false;
    if (!combineSolids(current_, tools, op, out)) {
        msg = "La operación booleana ha fallado.";
        return false;
    }
    if (solidIsEmpty(out)) {
        msg = "El resultado está vacío.";
        return false;
    }
    if (!out.valid) {
        msg = "La operación booleana ha fallado.";
        return false;
    }
    return true;
}
