// A qemu-user plugin that counts the instructions a program executes from its first entry into
// one function to its first entry into another, and says the count at exit: what callgrind's
// --zero-before/--dump-before count natively, for a program built for another processor.
// Instructions are counted one by one (not a block at a time), so a block left early is not
// counted whole.
//   QEMU_PLUGIN=file=libcount-piece.so,begin=SYMBOL,end=SYMBOL
//   QEMU_LOG=plugin QEMU_LOG_FILENAME=LOG qemu-ARCH PROGRAM...
// LOG then holds "instructions N", or a line saying which function was never entered.
// The symbols are the program's own (qemu reads its symbol table), so it must not be stripped.
// Built against qemu's own plugin header (GPL-2.0-or-later): a measuring tool, never packaged.
#define _POSIX_C_SOURCE 200809L  // strdup
#include <qemu-plugin.h>

#include <inttypes.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

// One end of the counted piece: the function whose entry marks it, and the count then.
struct Mark {
    char* symbol;
    bool reached;
    uint64_t executed;
};

// Every thread's, as callgrind counts them (velmora-count has one, so no two add at once).
static uint64_t executed;
static struct Mark begin, end;

static void Reach(unsigned int vcpu, void* mark_data) {
    (void)vcpu;
    struct Mark* mark = mark_data;
    if (mark->reached || (mark == &end && !begin.reached)) return;
    mark->reached = true;
    mark->executed = executed;
}

// Every instruction adds one as it runs; those of the two functions also take their mark.
static void Translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    for (size_t i = 0; i < qemu_plugin_tb_n_insns(tb); ++i) {
        struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
        qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &executed, 1);
        const char* symbol = qemu_plugin_insn_symbol(insn);
        if (!symbol) continue;
        if (strcmp(symbol, begin.symbol) == 0)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, Reach, QEMU_PLUGIN_CB_NO_REGS, &begin);
        else if (strcmp(symbol, end.symbol) == 0)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, Reach, QEMU_PLUGIN_CB_NO_REGS, &end);
    }
}

static void Report(qemu_plugin_id_t id, void* data) {
    (void)id;
    (void)data;
    char line[256];
    const struct Mark* missed = !begin.reached ? &begin : !end.reached ? &end : NULL;
    if (missed)
        snprintf(line, sizeof line, "never entered %s\n", missed->symbol);
    else
        snprintf(line, sizeof line, "instructions %" PRIu64 "\n", end.executed - begin.executed);
    qemu_plugin_outs(line);
    free(begin.symbol);
    free(end.symbol);
}

// Sets MARK's symbol from an argument NAME=SYMBOL; false when the argument is another.
static bool TakeMark(const char* argument, const char* name, struct Mark* mark) {
    const size_t length = strlen(name);
    if (strncmp(argument, name, length) != 0 || argument[length] != '=' || mark->symbol) return false;
    mark->symbol = strdup(argument + length + 1);
    return mark->symbol && *mark->symbol;
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv) {
    (void)info;
    for (int i = 0; i < argc; ++i) {
        if (!TakeMark(argv[i], "begin", &begin) && !TakeMark(argv[i], "end", &end)) {
            fprintf(stderr, "count-piece: unknown or repeated argument %s (want begin=SYMBOL,end=SYMBOL)\n", argv[i]);
            return -1;
        }
    }
    if (!begin.symbol || !end.symbol) {
        fprintf(stderr, "count-piece: want begin=SYMBOL,end=SYMBOL\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, Translate);
    qemu_plugin_register_atexit_cb(id, Report, NULL);
    return 0;
}
