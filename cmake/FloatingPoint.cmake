# Every build computes the same pixels. The turned pictures work in doubles, and a compiler that
# fuses a multiply and an add into one instruction (fmadd on arm64, madbr on s390x, FMA on x86
# where enabled) rounds once instead of twice: a scaled picture then gains or loses a pixel at
# some angles, so the icons would differ from one processor to the next.
add_compile_options(-ffp-contract=off)
