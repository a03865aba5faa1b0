# Install rules and the Debian package (./run package). Everything lives
# under a prefix of its own, so that the programs' plain names (host, cli,
# sim) clash with nothing on the system:
#   bin/                            host, cli, sim
#   lib/                            libintegracao_roteirizacao.so.1 (and .so)
#   include/                        integracao_roteirizacao.h
#   share/integracao-roteirizacao/  translations/*.qm, erpdb/*.sql
#   share/doc/integracao-roteirizacao/README.md
# The programs find the library in ../lib (RPATH, and the host's default
# --biblioteca); the module finds its translations in ../share beside its own
# file (data module), in a host ERP's process as well.
set(ERP_VERSAO 1.0.0)
set(ERP_SOVERSAO 1)
set(ERP_PREFIXO /opt/integracao-roteirizacao)
set(ERP_SHARE share/integracao-roteirizacao)

# The package is made from what ./run built; installing must not build the
# test programs first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(TARGET integracao_roteirizacao)
  # The soname must match INTEGRACAO_ROTEIRIZACAO_SONAME of the header.
  file(STRINGS ${PROJECT_SOURCE_DIR}/include/integracao_roteirizacao.h ERP_SONAME_H
    REGEX "#define INTEGRACAO_ROTEIRIZACAO_SONAME ")
  if(NOT ERP_SONAME_H MATCHES "\"libintegracao_roteirizacao\\.so\\.${ERP_SOVERSAO}\"")
    message(FATAL_ERROR "include/integracao_roteirizacao.h names another soname than .so.${ERP_SOVERSAO}")
  endif()
  set_target_properties(integracao_roteirizacao PROPERTIES
    VERSION ${ERP_VERSAO} SOVERSION ${ERP_SOVERSAO})
  install(TARGETS integracao_roteirizacao LIBRARY DESTINATION lib)
  install(FILES ${PROJECT_SOURCE_DIR}/include/integracao_roteirizacao.h DESTINATION include)
endif()
foreach(programa host cli sim)
  if(TARGET ${programa})
    set_target_properties(${programa} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
    install(TARGETS ${programa} RUNTIME DESTINATION bin)
  endif()
endforeach()
if(ERP_QM_INSTALAR)
  install(FILES ${ERP_QM_INSTALAR} DESTINATION ${ERP_SHARE}/translations)
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/erpdb/modulo.sql
  ${PROJECT_SOURCE_DIR}/erpdb/schema.sql
  ${PROJECT_SOURCE_DIR}/erpdb/routines.sql
  ${PROJECT_SOURCE_DIR}/erpdb/demo_data.sql
  DESTINATION ${ERP_SHARE}/erpdb)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/integracao-roteirizacao)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME integracao-roteirizacao)
set(CPACK_PACKAGE_VERSION ${ERP_VERSAO})
set(CPACK_PACKAGE_VENDOR "Integração Roteirização")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "módulo de integração com roteirizadores para o ERP (biblioteca, hospedeiro, linha de comando)")
set(CPACK_PACKAGING_INSTALL_PREFIX ${ERP_PREFIXO})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Integração Roteirização <integracao@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link (Qt, libpq, libxlsxwriter, OpenSSL...) as
# dpkg-shlibdeps finds them; psql applies modulo.sql, and Qt's own texts of the
# standard dialogs come in the three languages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, qt6-translations-l10n")
include(CPack)
