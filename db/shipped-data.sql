-- Content of the database as shipped with version 3.1.5.
INSERT INTO TA_SISTEMA (DE_VERSAO_BANCO, DE_VERSAO_SISTEMA) VALUES ('3.1.5', '3.1.5');

INSERT INTO TA_ITEM_DESP_ASST (CD_ITEM_DESP_ASST, DE_ITEM_DESP_ASST) VALUES
  (2, 'Consultas'), (3, 'Exames simples'), (4, 'Exames complexos'), (5, 'Terapias'),
  (6, 'Internações'), (7, 'Outros atendimentos ambulatoriais'), (16, 'Demais despesas'),
  (20, 'Honorários médicos'), (21, 'Materiais'), (22, 'Medicamentos'), (23, 'Taxas e diárias'),
  (34, 'Atendimento domiciliar'), (35, 'Remoções'), (37, 'Procedimentos odontológicos'),
  (38, 'Órteses e próteses');
