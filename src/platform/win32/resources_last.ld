/* Added to the default linker script of the setup stub and Uninstall.exe:
   the resource section is placed after the relocations, as the image's last
   section, so that the builder can grow it with setup.exe's icon and version
   information without moving any other section. */
SECTIONS { .rsrc BLOCK(__section_alignment__) : SUBALIGN(4) { KEEP (*(.rsrc)) KEEP (*(.rsrc$*)) } } INSERT AFTER .reloc;
